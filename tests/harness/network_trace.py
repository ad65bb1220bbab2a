#!/usr/bin/env python3
"""Runs the command under strace, and looks for calls that have to do with a network.

    tests/harness/network_trace.py [OPTIONS]

Every kind of place that takes an identifier gets all of them: documents, profiles, catalogs and
requests. Then the command publishes, checks and answers requests, and must make no such call,
were it to ask for a name or to talk to itself: not one `socket`.

A point is called COMMAND:PLACE. A process that does open a socket is traced as well: a trace
that doesn't show it is an error.
"""

import json
import sys
from xml.sax.saxutils import quoteattr

from harness import DTDS, Harness, Place, Point, Runner, Strace, Unusable, call_of

TRACED = ("--seccomp-bpf", "-e", "trace=network")
# A copy from file to file counts as a call of the network to strace.
COPIES = ("sendfile",)
HOST = "198.51.100.7"  # Nobody's.
IDENTIFIERS = [identifier.replace("HOST", HOST) for identifier in (
    "http://HOST/a", "HTTP://HOST:80/a", " http://HOST/a", "http:HOST/a", "http:/HOST/a",
    "http://user:secret@HOST/a", "http://localhost/a", "http://name.invalid/a?q=1#f",
    "http://[::1]/a", "https://HOST/a", "https://name.invalid/a", "ftp://HOST/a",
    "ftp://name.invalid/a", "sftp://HOST/a", "ws://HOST/a", "//HOST/a", "///HOST/a",
    "//name.invalid/a", r"\\HOST\a", r"\\name.invalid\a", "file://HOST/a",
    "file://name.invalid/a", "file:////HOST/a", "gopher://HOST/a", "ldap://HOST/a",
    "dict://HOST/a", "telnet://HOST", "tftp://HOST/a", "smb://HOST/a", "nfs://HOST/a",
    "jar:http://HOST/a.jar!/a", "url:http://HOST/a", "data:text/xml,a", "mailto:a@HOST",
    "urn:http://HOST/a")]

TOPIC = "<topic id='t'><title>T</title><body><p id='p'>P</p></body></topic>"
# What a topic is in each of the places; {0} is the identifier, in quotes.
TOPICS = {
    "doctype": "<!DOCTYPE topic SYSTEM {0}>" + TOPIC,
    "doctype-with-public-id": "<!DOCTYPE topic PUBLIC 'unknown' {0}>" + TOPIC,
    "entity": "<!DOCTYPE topic [<!ENTITY e SYSTEM {0}>]>" + TOPIC.replace("P</p>", "&e;</p>"),
    "parameter-entity": "<!DOCTYPE topic [<!ENTITY % e SYSTEM {0}>%e;]>" + TOPIC,
    "schema": TOPIC.replace(
        "<topic ", "<topic xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
        "xsi:noNamespaceSchemaLocation={0} ", 1),
    "namespace-schema": TOPIC.replace(
        "<topic ", "<topic xmlns='urn:a' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
        "xsi:schemaLocation={0} ", 1),
    "inclusion": TOPIC.replace(
        "P</p>", "<xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href={0}/></p>"),
    "conref": TOPIC.replace("<p id='p'>", "<p conref={0}>"),
    "links": TOPIC.replace(
        "P</p>", "<image href={0}/><xref href={0}/><object data={0}/></p>"),
}
# What a map has in each of the places.
REFERENCES = {
    "topicref": "<topicref href={0}/>",
    "mapref": "<mapref href={0} format='ditamap'/>",
    "keydef": "<keydef keys='k{1}' href={0}/>",
}
TEXTS = ("ditamap", "output", "ditaVal", "keyspaceDocDtd", "compositeDocDtd")
ENTRIES = ("<nextCatalog catalog={0}/>", "<delegatePublic publicIdStartString='-//' catalog={0}/>",
           "<delegateSystem systemIdStartString='map' catalog={0}/>",
           "<delegateURI uriStartString='map' catalog={0}/>",
           "<public publicId='-//OASIS//DTD DITA Map//EN' uri={0}/>",
           "<system systemId='map.dtd' uri={0}/>", "<uri name='map.dtd' uri={0}/>",
           "<rewriteSystem systemIdStartString='map' rewritePrefix={0}/>")
CATALOG = "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'>{}</catalog>"


# What a run ends with that gets as far as its documents, and one that may not.
ENDS = (0, 1, 3)
REFUSALS = (*ENDS, 2)


def declared(root, text):
    """A document that has its DTD, by public identifier."""
    name = {"map": "Map", "topic": "Topic"}[root]
    return f'<!DOCTYPE {root} PUBLIC "-//OASIS//DTD DITA {name}//EN" "{root}.dtd">{text}'


def map_of(references):
    return declared("map", f"<map>{references}</map>")


class NetworkTrace:
    """Runs of the command that name what stands on a network."""

    def __init__(self, harness, scratch):
        self.harness = harness
        self.strace = Strace(Runner(harness.options.command), scratch)
        # For what takes a process each.
        self.some = IDENTIFIERS[::6] if harness.options.short else IDENTIFIERS
        self.places = [Place(scratch / str(number) / "place")
                       for number in range(harness.options.jobs)]
        self._require_that_sockets_show(scratch)

    def _require_that_sockets_show(self, scratch):
        program = "import socket; socket.socket(socket.AF_UNIX)"
        calls = self._calls(scratch, [sys.executable, "-c", program])[1]
        if "socket" not in calls:
            raise Unusable("the trace doesn't show a socket")

    def _calls(self, folder, command):
        """How a command ended, and the calls of a network that it made."""
        run, lines = self.strace.run_command(folder, command, TRACED)
        return run, [call for call in map(call_of, lines) if call and call not in COPIES]

    def points(self):
        for name in (*TOPICS, *REFERENCES, "profile"):
            for command in ("publish", "flatbook", "check", "host"):
                yield Point(f"{command}:{name}",
                            lambda place, command=command, name=name:
                            self.attempt_documents(place, command, name))
        for command in ("publish", "check", "host"):
            yield Point(f"{command}:catalog",
                        lambda place, command=command: self.attempt_catalog(place, command))
            yield Point(f"{command}:catalog-by-name",
                        lambda place, command=command: self.attempt_named_catalogs(place, command))
        for text in TEXTS:
            yield Point(f"host:{text}", lambda place, text=text: self.attempt_texts(place, text))
        for command in ("publish", "check"):
            yield Point(f"{command}:arguments",
                        lambda place, command=command: self.attempt_arguments(place, command))

    def _run(self, place, arguments, codes=ENDS):
        """What is wrong with a run of the command, which is to end with one of `codes`."""
        command = [str(self.harness.options.command), *map(str, arguments)]
        run, calls = self._calls(place.folder, command)
        self.harness.show(run)
        if run.code not in codes:
            return [f"ends with {run.code}: {run.errors[-200:]}"]
        return [f"{len(calls)} calls: {', '.join(sorted(set(calls)))}"] if calls else []

    @staticmethod
    def _write_documents(place, name):
        """Documents that name all identifiers in one kind of place."""
        references = ""
        for number, identifier in enumerate(IDENTIFIERS):
            quoted = quoteattr(identifier)
            if name in TOPICS:
                text = TOPICS[name].replace("{0}", quoted)
                if not text.startswith("<!DOCTYPE"):
                    text = declared("topic", text)
                (place.sources / f"{number}.dita").write_text(text, encoding="utf-8")
                references += f"<topicref href='{number}.dita'/>"
            elif name in REFERENCES:
                references += REFERENCES[name].format(quoted, number)
        (place.sources / "t.dita").write_text(declared("topic", TOPIC), encoding="utf-8")
        path = place.sources / "m.ditamap"
        path.write_text(map_of(references + "<topicref href='t.dita'/>"), encoding="utf-8")
        return path

    @staticmethod
    def _write_request(place, name, **changes):
        params = {"ditamap": str(place.sources / "m.ditamap"), "output": str(place.out / "m.dita"),
                  "ditaVal": "", "keyspaceDocDtd": "map.dtd", "compositeDocDtd": "ditabase.dtd",
                  "usePrint": False, **changes}
        path = place.sources / f"{name}.json"
        path.write_text(json.dumps({"type": "PublishComp", "params": params}), encoding="utf-8")
        return path

    def _arguments(self, place, command, requests, catalogs=(DTDS / "catalog.xml",), filters=()):
        options = [word for catalog in catalogs for word in ("--catalog", catalog)]
        if command == "host":
            return ["host", *options, *requests]
        options += [word for path in filters for word in ("--filter", path)]
        path = place.sources / "m.ditamap"
        if command == "check":
            return ["check", path, *options]
        if command == "flatbook":
            return ["publish", path, "-f", "flatbook", "-o", place.out, "--one-location", *options]
        return ["publish", path, "-f", "composite", "-o", place.out / "m.dita", *options]

    def attempt_documents(self, place, command, name):
        place.renew()
        self._write_documents(place, name)
        filters = []
        if name == "profile":
            for number, identifier in enumerate(self.some):
                path = place.sources / f"{number}.ditaval"
                quoted = quoteattr(identifier)
                path.write_text(f"<!DOCTYPE val SYSTEM {quoted} [<!ENTITY e SYSTEM {quoted}>]>"
                                "<val>&e;</val>", encoding="utf-8")
                filters.append(path)
        requests = [self._write_request(place, f"r{number}", ditaVal=str(path))
                    for number, path in enumerate(filters or [""])]
        if not filters or command == "host":
            return self._run(place, self._arguments(place, command, requests))
        # One that can't be read is a usage error, and the only one that is looked at.
        return [fault for path in filters for fault in self._run(
            place, [*self._arguments(place, command, requests, filters=[path]),
                    "--allow-missing-filter"])]

    def attempt_catalog(self, place, command):
        place.renew()
        self._write_documents(place, "none")
        catalogs = []
        for number, identifier in enumerate(IDENTIFIERS):
            quoted = quoteattr(identifier)
            path = place.sources / f"{number}.xml"
            path.write_text(f"<!DOCTYPE catalog SYSTEM {quoted}>" + CATALOG.format(
                "".join(entry.format(quoted) for entry in ENTRIES)), encoding="utf-8")
            catalogs.append(path)
        request = self._write_request(place, "r")
        return self._run(place, self._arguments(place, command, [request], catalogs))

    def attempt_named_catalogs(self, place, command):
        place.renew()
        self._write_documents(place, "none")
        request = self._write_request(place, "r")
        return [fault for identifier in self.some for fault in self._run(
            place, self._arguments(place, command, [request], [identifier]), REFUSALS)]

    def attempt_texts(self, place, text):
        place.renew()
        self._write_documents(place, "none")
        requests = [self._write_request(place, f"r{number}", **{text: identifier})
                    for number, identifier in enumerate(IDENTIFIERS)]
        return self._run(place, self._arguments(place, "host", requests))

    def attempt_arguments(self, place, command):
        place.renew()
        self._write_documents(place, "none")
        faults = []
        for identifier in self.some:
            common = ["-f", "composite", "--catalog", DTDS / "catalog.xml"]
            path = place.sources / "m.ditamap"
            faults += self._run(place, [command, identifier, *common, "-o", place.out / "m.dita"],
                                REFUSALS)
            # The folder of an output is made, and is to be one of this place.
            if not identifier.startswith("/"):
                faults += self._run(place, [command, path, *common, "-o", identifier], REFUSALS)
        return faults


def trace(harness, scratch):
    network = NetworkTrace(harness, scratch)
    points = harness.sample(list(network.points()), 100)
    return harness.try_all(points, network.places)


if __name__ == "__main__":
    Harness(__doc__).main(trace)
