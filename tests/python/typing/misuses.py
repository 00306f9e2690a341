"""Calls that mypy --strict must refuse, one an error line each."""

import tolvanex

tolvanex.eval(b"1+1")
tolvanex.eval("1", prev="2")
tolvanex.notes("1", language="fr")
tolvanex.eval_many(["1"], 0.0, True)
tolvanex.eval_many(["1"], missing="skip")
tolvanex.eval_many([b"1"])
tolvanex.notes_many(["1"], chain="no")
tolvanex.format(0.5, digits=1.5)
tolvanex.Session(language="de")
tolvanex.notes("1")[0].kind = "other"
