"""Threads drawing into their own canvases get what one thread alone gets."""

import sys
import threading

import numpy as np
import pytest

import nivrafill

THREADS = 4


def draw(canvas, seed):
    """Many short drawing calls, each setting the library's whole state, and
    a few rasterize calls among them; returns what those burned."""
    rng = np.random.default_rng(seed)
    burned = []
    for step in range(150):
        x, y = rng.uniform(-170, 150, 2)
        ring = np.array([[x, y], [x + 25, y], [x + 12, y + 30]])
        colour = tuple(int(c) for c in rng.integers(0, 256, 3))
        if step % 3 == 0:
            canvas.fill(ring, colour, pattern="diagcross", pattern_color="#000000", transparent=step % 2 == 0)
        elif step % 3 == 1:
            canvas.fill(ring, colour, xor=True)
        else:
            canvas.outline(ring, colour, thick=step % 2 == 0)
        if step % 25 == 0:
            burned.append(nivrafill.rasterize([(ring, step + 1)], (90, 180), (2, 0, -180, 0, -2, 90), dtype="uint16"))
    return burned


def canvas_of(index):
    # Sizes, views and backgrounds all differ, so a call landing in the wrong
    # canvas or with the wrong view shows.
    size = (300 + 40 * index, 150 + 20 * index)
    return nivrafill.Canvas(*size, background=(index * 60, 200, 90), bbox=(-180, -90, 180, 90))


@pytest.fixture
def fast_thread_switches():
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    yield
    sys.setswitchinterval(interval)


def test_threads_drawing_separate_canvases_match_single_threaded_runs(fast_thread_switches):
    expected, expected_burns = [], []
    for index in range(THREADS):
        canvas = canvas_of(index)
        expected_burns.append(draw(canvas, index))
        expected.append(canvas.pixels)

    canvases = [canvas_of(index) for index in range(THREADS)]
    burns = [None] * THREADS
    start = threading.Barrier(THREADS)

    def run(index):
        start.wait()
        burns[index] = draw(canvases[index], index)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for index in range(THREADS):
        np.testing.assert_array_equal(canvases[index].pixels, expected[index], err_msg=f"canvas {index}")
        np.testing.assert_array_equal(burns[index], expected_burns[index], err_msg=f"rasterize in thread {index}")
