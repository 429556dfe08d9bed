"""Threads drawing at once, each with its own canvas, rasterize calls and
thread context, get exactly what one thread alone gets; contexts are freed
when their owners close or go."""

import copy
import gc
import pickle
import sys
import threading

import numpy as np
import pytest

import nivrafill

THREADS = 4
WORLD = (-180, -90, 180, 90)


def star(rng, points=2000):
    """A ring of many edges crossing many rows: each call draws long enough
    for the threads' library calls to overlap."""
    centre = rng.uniform(-60, 60, 2)
    angles = np.sort(rng.uniform(0, 2 * np.pi, points))
    radii = rng.uniform(20, 80, points)
    return centre + np.column_stack([np.cos(angles), np.sin(angles)]) * radii[:, None]


def draw(canvas, seed):
    """Drawing calls that each set their own state: fills (solid, hatched,
    xor), outlines, rasterize calls and the thread's own context through the
    module-level functions. Returns what rasterize and the module-level
    calls drew."""
    rng = np.random.default_rng(seed)
    burned = []
    own = np.zeros((120, 240, 3), dtype=np.uint8)
    for step in range(60):
        x, y = rng.uniform(-170, 150, 2)
        ring = np.array([[x, y], [x + 25, y], [x + 12, y + 30]])
        colour = tuple(int(c) for c in rng.integers(0, 256, 3))
        if step % 4 == 0:
            canvas.fill(ring, colour, pattern="diagcross", pattern_color="#000000", transparent=step % 8 == 0)
        elif step % 4 == 1:
            canvas.fill(star(rng), colour, xor=True)
        elif step % 4 == 2:
            canvas.outline(star(rng), colour, thick=step % 8 == 2)
        else:
            nivrafill.init_bitmap(own)
            nivrafill.set_matrix(*nivrafill.box_matrix(WORLD, 240, 120))
            nivrafill.set_pen_color(colour)
            nivrafill.fill_polygon(star(rng))
        if step % 10 == 0:
            shapes = [(star(rng), step + 1), (ring, 70000 + step)]
            burned.append(nivrafill.rasterize(shapes, (450, 900), transform=(0.4, 0, -180, 0, -0.4, 90), dtype="uint32"))
    assert nivrafill.target() is own
    return burned, own


def canvas_of(index):
    # Sizes, views and backgrounds all differ, so a call landing in the wrong
    # canvas or with the wrong view shows.
    size = (600 + 40 * index, 300 + 20 * index)
    return nivrafill.Canvas(*size, background=(index * 60, 200, 90), bbox=WORLD)


@pytest.fixture
def fast_thread_switches():
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    yield
    sys.setswitchinterval(interval)


def run_at_once(work, count=THREADS):
    """work(index) on `count` threads started together; their results in order."""
    results = [None] * count
    start = threading.Barrier(count)

    def run(index):
        start.wait()
        results[index] = work(index)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def test_threads_drawing_separate_canvases_match_single_threaded_runs(fast_thread_switches):
    expected = []
    for index in range(THREADS):
        with canvas_of(index) as canvas:
            expected.append((canvas.pixels, *draw(canvas, index)))

    def work(index):
        with canvas_of(index) as canvas:
            return (canvas.pixels, *draw(canvas, index))

    for index, (got, wanted) in enumerate(zip(run_at_once(work), expected)):
        pixels, burned, own = got
        np.testing.assert_array_equal(pixels, wanted[0], err_msg=f"canvas of thread {index}")
        np.testing.assert_array_equal(burned, wanted[1], err_msg=f"rasterize in thread {index}")
        np.testing.assert_array_equal(own, wanted[2], err_msg=f"thread context of thread {index}")


def test_threads_sharing_one_canvas_take_turns(fast_thread_switches):
    # Each thread fills its own band of rows, so the order of the calls
    # does not change the pixels.
    def band(index, step):
        top = 80 - 40 * index
        return [(-170 + 4 * step, top - 35), (-160 + 4 * step, top - 35), (-165 + 4 * step, top)]

    def paint(canvas, index):
        for step in range(80):
            canvas.fill(band(index, step), (index * 60, step, 255 - step), xor=step % 2 == 1)

    alone = canvas_of(0)
    for index in range(THREADS):
        paint(alone, index)
    shared = canvas_of(0)
    run_at_once(lambda index: paint(shared, index))
    np.testing.assert_array_equal(shared.pixels, alone.pixels)


def test_the_retired_drawing_lock_blocks_nobody_and_warns():
    canvas = canvas_of(0)
    with pytest.warns(DeprecationWarning, match="does nothing"):
        with nivrafill.drawing_lock:
            drawer = threading.Thread(target=canvas.fill, args=([(0, 0), (50, 0), (0, 50)], "#ff0000"))
            drawer.start()
            drawer.join(timeout=60)
            assert not drawer.is_alive()
    assert np.all(canvas.rgb == (255, 0, 0), axis=2).any()


def context_of(owner):
    return owner._context if isinstance(owner, nivrafill.Canvas) else owner


@pytest.mark.parametrize("make", [lambda: nivrafill.Canvas(4, 4), nivrafill.Context], ids=["canvas", "context"])
def test_contexts_are_freed_by_close_by_with_and_when_collected(make):
    collected = make()
    freed = context_of(collected)._close
    del collected
    gc.collect()
    assert not freed.alive
    closed = make()
    closed.close()
    with make() as left:
        pass
    for owner in (closed, left):
        assert not context_of(owner)._close.alive
        with pytest.raises(ValueError, match="closed"):
            owner.dither()


def test_a_threads_own_context_goes_with_the_thread():
    contexts = run_at_once(lambda index: nivrafill._core.thread_context()._close, count=1)
    gc.collect()
    assert not contexts[0].alive


@pytest.mark.parametrize(
    "duplicate", [copy.deepcopy, lambda canvas: pickle.loads(pickle.dumps(canvas))], ids=["copy", "pickle"]
)
def test_a_copied_or_pickled_canvas_draws_alike_with_a_context_of_its_own(duplicate):
    canvas = canvas_of(1)
    canvas.fill([(0, 0), (50, 0), (0, 50)], "#ff0000")
    twin = duplicate(canvas)
    assert twin._context is not canvas._context
    for drawn in (canvas, twin):
        drawn.outline([(-100, -40), (20, -40), (-40, 30)], "#0000ff", thick=True)
    np.testing.assert_array_equal(twin.pixels, canvas.pixels)
    canvas.close()
    twin.dither()


def test_threads_sharing_one_context_by_mistake_never_draw_at_once(fast_thread_switches):
    # One colour throughout and bands of their own: only calls overlapping
    # inside the library could change the pixels.
    def paint(context, index):
        for step in range(150):
            top = 80 - 40 * index
            context.fill_polygon(star(np.random.default_rng(step), 1000) * [0.2, 0.1] + [-160 + 2 * step, top - 20])

    def context_on(pixels):
        context = nivrafill.Context()
        context.init_bitmap(pixels)
        context.set_matrix(*nivrafill.box_matrix(WORLD, 720, 360))
        context.set_pen_color("#ff0000")
        return context

    alone = np.zeros((360, 720, 3), dtype=np.uint8)
    with context_on(alone) as context:
        for index in range(THREADS):
            paint(context, index)
    shared = np.zeros_like(alone)
    with context_on(shared) as context:
        run_at_once(lambda index: paint(context, index))
    np.testing.assert_array_equal(shared, alone)
