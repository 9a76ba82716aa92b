"""A small language server for the tests, run with /usr/bin/python3.

It keeps its own copy of each document by applying what the client sends
(whole texts or edits at UTF-16 positions), reports a warning for every
"faute" in that copy (so a wrong edit shows as a problem at the wrong place),
answers completion with the entries it was started with, and answers
"test/text" with its copy and the kinds of changes it received.

initializationOptions: {"sync": 1|2, "completions": [item...],
                        "triggers": ["."]}
"""
import json
import sys

documents = {}
received = {}
options = {}


def send(message):
    body = json.dumps(message).encode("utf-8")
    sys.stdout.buffer.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    sys.stdout.buffer.flush()


def read():
    length = None
    while True:
        line = sys.stdin.buffer.readline()
        if not line:
            return None
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.lower() == b"content-length":
            length = int(value)
    return json.loads(sys.stdin.buffer.read(length).decode("utf-8"))


def offset(text, position):
    """Index in `text` (a Python string) of a line and UTF-16 column."""
    lines = text.split("\n")
    line = min(position["line"], len(lines) - 1)
    index = sum(len(l) + 1 for l in lines[:line])
    units = 0
    for ch in lines[line]:
        if units >= position["character"]:
            break
        units += 2 if ord(ch) > 0xFFFF else 1
        index += 1
    return index


def position_of(text, index):
    before = text[:index]
    line = before.count("\n")
    column = before[before.rfind("\n") + 1:]
    return {"line": line, "character": sum(2 if ord(c) > 0xFFFF else 1 for c in column)}


def publish(uri):
    text = documents[uri]
    found = []
    start = text.find("faute")
    while start >= 0:
        found.append({"range": {"start": position_of(text, start), "end": position_of(text, start + 5)},
                      "severity": 2, "message": "faute ici", "source": "fake"})
        start = text.find("faute", start + 1)
    send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics",
          "params": {"uri": uri, "diagnostics": found}})


def main():
    global options
    while True:
        message = read()
        if message is None:
            return
        method = message.get("method")
        params = message.get("params") or {}
        ident = message.get("id")
        if method == "initialize":
            options = params.get("initializationOptions") or {}
            send({"jsonrpc": "2.0", "id": ident, "result": {"capabilities": {
                "textDocumentSync": {"openClose": True, "change": options.get("sync", 1)},
                "completionProvider": {"triggerCharacters": options.get("triggers", ["."])}}}})
        elif method == "textDocument/didOpen":
            doc = params["textDocument"]
            documents[doc["uri"]] = doc["text"]
            received[doc["uri"]] = ["open"]
            publish(doc["uri"])
        elif method == "textDocument/didChange":
            uri = params["textDocument"]["uri"]
            for change in params["contentChanges"]:
                if "range" in change:
                    text = documents[uri]
                    start = offset(text, change["range"]["start"])
                    end = offset(text, change["range"]["end"])
                    documents[uri] = text[:start] + change["text"] + text[end:]
                    received[uri].append("range")
                else:
                    documents[uri] = change["text"]
                    received[uri].append("full")
            publish(uri)
        elif method == "textDocument/didClose":
            documents.pop(params["textDocument"]["uri"], None)
        elif method == "textDocument/completion":
            send({"jsonrpc": "2.0", "id": ident, "result": {"isIncomplete": False,
                                                            "items": options.get("completions", [])}})
        elif method == "test/text":
            uri = params["uri"]
            send({"jsonrpc": "2.0", "id": ident,
                  "result": {"text": documents.get(uri), "received": received.get(uri, [])}})
        elif method == "shutdown":
            send({"jsonrpc": "2.0", "id": ident, "result": None})
        elif method == "exit":
            return
        elif ident is not None:
            send({"jsonrpc": "2.0", "id": ident, "error": {"code": -32601, "message": "unknown " + str(method)}})


if __name__ == "__main__":
    main()
