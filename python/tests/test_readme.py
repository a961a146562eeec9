"""The README's Python session prints what the README says it prints."""

import contextlib
import io
import re

from conftest import SOURCE


def test_readme_session(monkeypatch):
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("## The Python module") :]
    match = re.search(r"```python\n(.*?)```\n\n((?:    [^\n]*\n)+)", section, re.S)
    assert match, "no Python session followed by its output in the README"
    code, output = match.groups()
    expected = "".join(line[4:] + "\n" for line in output.splitlines())
    monkeypatch.chdir(SOURCE)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "README.md", "exec"), {})
    assert printed.getvalue() == expected
