"""The stub raa.pyi against the module: the same names, the same signatures
as pybind11 gives help(), the same property types; and every name the module
exports is documented."""

import ast
import inspect
import pydoc
import re
from pathlib import Path

import pytest

import raa

STUB = Path(raa.__file__).with_name("__init__.pyi")


def stub():
    return ast.parse(STUB.read_text())


def stub_names(body):
    """The names a stub body defines, imports left out."""
    names = {}
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names[node.name] = node
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = node
    return names


def exported(module_or_class):
    return {name for name in dir(module_or_class) if not name.startswith("_")}


def normalized(text):
    """Annotations as both sides write them: the stub says Tables where
    pybind11 says raa.Tables, list where it says List."""
    text = re.sub(r"\braa\.", "", text)
    return text.replace("List[", "list[")


def parsed_signature(doc):
    """The signature pybind11 writes on the first line of a docstring, as a
    function definition: 'name(a: int = 0) -> str'."""
    first = doc.splitlines()[0]
    tree = ast.parse(f"def {first}: ...")
    return tree.body[0]


def signature_text(function, method=False):
    """Names, kinds, annotations, defaults and result of a definition, self
    without its annotation."""
    args = function.args
    positional = args.args
    defaults = [None] * (len(positional) - len(args.defaults)) + list(args.defaults)
    parts = []
    for k, (arg, default) in enumerate(zip(positional, defaults)):
        annotation = "" if method and k == 0 else ast.unparse(arg.annotation)
        parts.append((arg.arg, normalized(annotation), default and ast.unparse(default)))
    if args.kwonlyargs:
        parts.append("*")
    for arg, default in zip(args.kwonlyargs, args.kw_defaults):
        parts.append((arg.arg, normalized(ast.unparse(arg.annotation)), default and ast.unparse(default)))
    return parts, normalized(ast.unparse(function.returns))


def test_the_stub_names_what_the_module_exports():
    names = stub_names(stub().body)
    assert set(names) == exported(raa) | {"__version__"}


def test_functions_have_the_stubs_signatures():
    for name, node in stub_names(stub().body).items():
        if isinstance(node, ast.FunctionDef):
            function = getattr(raa, name)
            assert signature_text(parsed_signature(function.__doc__)) == signature_text(node), name


def test_attributes_have_the_stubs_types():
    for name, node in stub_names(stub().body).items():
        if isinstance(node, ast.AnnAssign):
            kind = {"str": str, "int": int, "Tables": raa.Tables}[ast.unparse(node.annotation)]
            assert isinstance(getattr(raa, name), kind), name


def class_members(cls):
    """What a class of the module defines itself: its public names, and the
    special methods with a signature of their own (__init__ only where it
    has a constructor)."""
    members = set()
    for name, value in vars(cls).items():
        doc = getattr(value, "__doc__", None) or ""
        if not name.startswith("_") or doc.startswith(name + "("):
            members.add(name)
    return members


@pytest.mark.parametrize(
    "name", [n for n, node in stub_names(stub().body).items() if isinstance(node, ast.ClassDef)]
)
def test_classes_have_the_stubs_members(name):
    cls = getattr(raa, name)
    node = stub_names(stub().body)[name]
    assert [ast.unparse(base) for base in node.bases] == [
        {"UserWarning": "UserWarning", "tuple": "NamedTuple"}.get(base.__name__, base.__name__)
        for base in cls.__bases__
        if base.__name__ != "pybind11_object"
    ]
    members = stub_names(node.body)
    if issubclass(cls, tuple):
        # A NamedTuple: its fields in their order.
        assert list(members) == list(cls._fields)
        return
    assert set(members) == class_members(cls)
    for member, definition in members.items():
        value = vars(cls)[member]
        if isinstance(definition, ast.AnnAssign):
            # A class attribute, which the class's docstring names.
            assert ast.unparse(definition.annotation) == f"ClassVar[{type(value).__name__}]", member
            assert member in cls.__doc__, member
            continue
        decorators = [ast.unparse(d) for d in definition.decorator_list]
        if isinstance(value, property):
            assert decorators == ["property"], member
            result = parsed_signature("fget" + value.fget.__doc__).returns
            assert normalized(ast.unparse(result)) == normalized(ast.unparse(definition.returns)), member
        elif isinstance(value, staticmethod):
            assert decorators == ["staticmethod"], member
            expected = signature_text(parsed_signature(value.__func__.__doc__))
            assert expected == signature_text(definition), member
        else:
            expected = signature_text(parsed_signature(value.__doc__), method=True)
            assert expected == signature_text(definition, method=True), member


def own_doc(obj):
    """The docstring without the signature line pybind11 puts first."""
    doc = inspect.getdoc(obj) or ""
    first, _, rest = doc.partition("\n")
    return rest.strip() if re.match(r"\w*\(.*\) ->", first) else doc


def test_every_name_is_documented():
    """Every function, class, method and property has a docstring of its
    own, and help(raa) shows each name the module exports."""
    assert own_doc(raa)
    for name in exported(raa):
        value = getattr(raa, name)
        if callable(value):
            assert own_doc(value), name
        if inspect.isclass(value):
            for member, attribute in vars(value).items():
                if member.startswith("_") and member != "__init__":
                    continue
                if not (callable(attribute) or hasattr(attribute, "__get__")):
                    # Data, named in the class's docstring.
                    assert member in value.__doc__, f"{name}.{member}"
                    continue
                if member == "__init__" and not (attribute.__doc__ or "").startswith("__init__("):
                    continue
                assert own_doc(attribute), f"{name}.{member}"
    text = pydoc.render_doc(raa, renderer=pydoc.plaintext)
    for name in exported(raa):
        assert re.search(rf"\b{name}\b", text), name
