"""What the kits' checks read alike in the documentation: one host's section
of docs/hosts.md, and the indented code lines a sysop copies from it."""


def section(text, heading):
    """The part of `text` from the line `heading` to the next "### " heading."""
    start = text.index(heading + "\n")
    end = text.find("\n### ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def code_lines(text):
    """Each line of `text` indented as code (four spaces or more), stripped."""
    return [line.strip() for line in text.split("\n") if line.startswith("    ")]
