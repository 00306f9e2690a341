"""A column beyond one process: a dask.dataframe column evaluated on a
distributed.LocalCluster of worker processes with map_partitions over
eval_array(chain=False), equal to tolvanex-batch on the same rows.
TVX_DASK_ROWS sets the rows (a million for a measurement)."""

import os
import time

import pytest

import tolvanex
from programs import as_str, batch, random_lines

dd = pytest.importorskip("dask.dataframe", reason="Dask is not installed (python3-dask)")
distributed = pytest.importorskip("distributed", reason="Dask's distributed is not installed (python3-distributed)")
pandas = pytest.importorskip("pandas")

pytestmark = pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                                reason="worker processes under AddressSanitizer take too long to start")

ROWS = int(os.environ.get("TVX_DASK_ROWS", "100000"))


def test_a_dask_column_on_worker_processes_as_the_batch():
    lines = random_lines(ROWS, seed=34)
    # Every row on its own, as chain=False reads it: the batch reads each after
    # a line "0", which sets res to 0.
    expected = batch([piece for line in lines for piece in (b"0", line)])[1::2]
    frame = pandas.DataFrame({"formula": [as_str(line) for line in lines]})
    column = dd.from_pandas(frame, npartitions=16)["formula"]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        started = time.monotonic()
        values = column.map_partitions(tolvanex.eval_array, chain=False, meta=("formula", "f8")).compute()
        print(f"{ROWS} rows on {len(client.scheduler_info()['workers'])} workers: "
              f"{time.monotonic() - started:.2f} s")
    assert list(values.index) == list(frame.index)
    assert [tolvanex.format(value).encode() for value in values] == expected
