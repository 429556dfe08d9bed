# Bar chart of fill_compare's chart.tsv: median milliseconds per workload and
# library on a log scale. Usage: gnuplot -e "data='chart.tsv'; output='chart.png'" chart.gp
set terminal pngcairo size 1800,900 font "DejaVu Sans,11"
set output output
set datafile separator "\t"
set datafile missing "?"
columns = int(system("head -1 '" . data . "' | awk -F'\t' '{ print NF }'"))

set title "NIVRAFILL side by side (median of repetitions; lower is faster)"
set ylabel "milliseconds (log scale)"
set logscale y
set grid ytics
set key outside right top
set style data histogram
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set xtics rotate by 30 right nomirror
set bmargin 13
# NIVRAFILL first, the peers next, the floor last in grey.
colours = "#7b2cbf #1b9e77 #56b4e9 #e69f00 #d55e00 #cc79a7 #009e73"
colour(i) = i == columns ? "#9a9a9a" : word(colours, i - 1)
plot for [i = 2:columns] data using i:xtic(1) title columnheader(i) linecolor rgb colour(i)
