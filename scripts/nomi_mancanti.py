#!/usr/bin/env python3
"""The procedure and window names of the reference documents that the source does not have.

The reference documents (by default those in ../shared beside the checkout, or the folder given)
describe each unit of the system in a section of its own, under a numbered heading, with its
procedures and windows in backticks among its interfaces. For each unit that the source has
built (its windows are there, or most of its procedures), this lists the names that no code of
the source carries (comments, strings and tests do not count), and apart from them the names it
leaves aside because they belong to Windows (event handlers, controls and calls that Qt and Linux
do otherwise).

    scripts/nomi_mancanti.py [--documenti FOLDER] [--controllo]

With --controllo it exits 1 when a name is missing; without the documents it says so and exits 0.
"""
import argparse
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SEZIONE = re.compile(r"^# Part (\d+)\.(\d+): (.*)$")
TITOLO = re.compile(r"^# ")
INTERFACCE = re.compile(r"^\*\*Interfaces\*\*")
SCOPO = re.compile(r"^\*\*Purpose and setting\*\*")
ALTRA = re.compile(r"^\*\*[A-Z][^*]*\*\*")
NOME = r"`([A-Za-z_][A-Za-z0-9_]*)`"
# A procedure: its name with its arguments or its result, or alone at the head of a list item.
PROCEDURA = [
    re.compile(NOME + r"\s*\((?!Part)([^)]*)\)"),
    re.compile(NOME + r"\s*(?:→|->|returns\b|answers\b)"),
    re.compile(r"^\s*[-*]\s+" + NOME + r"\s*:"),
]
FINESTRA = re.compile(r"`(frm[A-Z][A-Za-z0-9_]*)`")
# What stands in parentheses after a public field: its type, not arguments.
TIPO = re.compile(r"^\s*(Long|Boolean|Integer|String|Double|Currency|Date|Variant|Byte|Single|Object|Collection|"
                  r"text|integer|boolean|long|double|date|string|currency|32-bit integer|16-bit integer|"
                  r"whole number|number|[a-z]+ ?\d*)\s*(,[^)]*)?$")
# Controls carry a type prefix: they are not procedures.
CONTROLLO = re.compile(r"^(cmd|Cmd|CMD|txt|Txt|tx|cbo|lst|lvw|grd|chk|opt|lbl|Lbl|mnu|tmr|pic|fra|img|dtp|prg|tlb|sbr|upd|ctl|"
                       r"cmDialog|MAPI|WheelCatcher|ss|Image|Timer|Frame|Label|Text|Combo|List)[A-Z0-9_]?")
# Windows' own: the event procedures (Qt wires signals instead) and the calls and controls of
# the Windows platform, which Linux does otherwise.
EVENTO = re.compile(r"_(Click|DblClick|Load|Unload|QueryUnload|Activate|Deactivate|Initialize|Terminate|KeyPress|KeyDown|"
                    r"KeyUp|Change|GotFocus|LostFocus|Timer|Resize|Paint|MouseDown|MouseUp|MouseMove|Validate|"
                    r"ItemClick|ColumnClick|ButtonClick|Scroll|DropDown|RowColChange|EnterCell|LeaveCell|SelChange|"
                    r"BeforeEdit|AfterEdit|OnComm|DataArrival|Connect|Close|Error|StateChanged|Progress|CloseUp|"
                    r"Expand|Collapse|NodeClick|Click2|LinkClose|OLEDragDrop)$")
WINDOWS = {
    "ShellExecute", "ShellExecuteA", "GetComputerName", "GetComputerNameA", "GetWindowsDirectory", "GetDesktopWindow",
    "FindWindow", "SendMessage", "SendMessageA", "PostMessage", "DoEvents", "RegOpenKeyEx", "RegQueryValueEx",
    "RegCloseKey", "GetFileVersionInfo", "GetFileVersionInfoSize", "VerQueryValue", "SHBrowseForFolder",
    "SHGetPathFromIDList", "InternetGetConnectedState", "InternetAutodial", "InternetAutodialHangup",
    "InternetOpen", "InternetConnect", "InternetCloseHandle", "InternetSetOption", "InternetQueryOption",
    "FtpGetFile", "FtpPutFile", "FtpDeleteFile", "FtpRenameFile", "FtpFindFirstFile", "InternetFindNextFile",
    "FtpSetCurrentDirectory", "FtpGetCurrentDirectory", "FtpCreateDirectory", "RasDial", "RasHangUp",
    "RasEnumConnections", "RasGetConnectStatus", "CreateReportOnRuntimeDS", "ZpInit", "ZpSetOptions", "ZpArchive",
    "Wiz_SingleEntryUnzip", "UzpVersion2", "Sleep", "GetTickCount", "CopyMemory", "lstrlen", "lstrcpy",
    "GetLastError", "FormatMessage", "SetWindowPos", "LockWindowUpdate", "GetSystemMetrics", "CreateObject",
    "GetObject", "CallByName", "MsgBox", "InputBox", "Shell", "Dir", "Kill", "FileCopy", "MkDir", "RmDir",
    "Format", "Left", "Right", "Mid", "Trim", "LTrim", "RTrim", "Len", "Val", "CStr", "CLng", "CInt", "CDbl",
    "CDate", "CBool", "CCur", "IsNull", "IsNumeric", "IsDate", "Now", "Date", "Time", "Replace", "InStr",
    "Split", "Join", "UCase", "LCase", "Chr", "Asc", "Space", "String", "Round", "Int", "Fix", "Abs",
    "Unload", "Load", "Show", "Hide", "Refresh", "SetFocus", "Move", "Print", "Cls", "Err", "Raise",
    "AddItem", "RemoveItem", "Clear", "ListIndex", "ItemData", "NewIndex", "ListItems", "SubItems",
    "ColumnHeaders", "TextMatrix", "TextArray", "Open", "Close", "Execute", "Update", "AddNew", "Delete",
    "MoveNext", "MoveFirst", "MoveLast", "MovePrevious", "Requery", "Resync", "BeginTrans", "CommitTrans",
    "RollbackTrans", "Fields", "Recordset", "Connection", "Command", "Parameters", "CreateParameter",
    "SignOn", "SignOff", "Compose", "Send", "ResolveName", "RchEcrOnda", "Inet", "OpenURL", "GetChunk",
    "Winsock", "MSComm", "Output", "Input", "PortOpen", "CommPort", "Settings", "InBufferCount",
    "FileSystemObject", "FileExists", "FolderExists", "GetFile", "GetFolder", "CreateFolder", "DeleteFile",
    "DeleteFolder", "CopyFile", "MoveFile", "GetFileName", "GetBaseName", "GetExtensionName",
    "OpenTextFile", "CreateTextFile", "ReadAll", "ReadLine", "WriteLine", "Write", "AtEndOfStream",
    "DOMDocument", "loadXML", "selectSingleNode", "selectNodes", "getAttribute", "setAttribute", "save",
    "Excel", "Workbooks", "Worksheets", "Cells", "Range", "Quit", "PrintReport", "OpenReport",
    "SetPrinter", "SetPrinterName", "SelectPrinter", "ExportTo", "PrintOut", "Preview",
    "Click", "DblClick", "KeyDown", "KeyPress", "KeyUp", "GotFocus", "LostFocus", "MouseDown", "MouseUp",
    "MouseMove", "Change", "Timer", "Resize", "Paint", "Activate", "Deactivate", "QueryUnload", "Terminate",
    "StringFromPointer", "CommentRequest", "OverwritePrompt", "PasswordRequest", "ReplaceRequest",
}
TIPI_FILE = (".cpp", ".h")


def sezioni(cartella):
    """Each unit of the documents: (number, title, names of procedures, names of windows)."""
    for nome in sorted(os.listdir(cartella)):
        if not nome.endswith(".md"):
            continue
        numero = None
        righe = []
        with open(os.path.join(cartella, nome), encoding="utf-8") as f:
            testo = f.read().split("\n")
        for riga in testo + ["# fine"]:
            m = SEZIONE.match(riga)
            if m or TITOLO.match(riga):
                if numero:
                    yield (numero, titolo) + nomi(righe)
                numero = None
                righe = []
                if m:
                    numero, titolo = m.group(1) + "." + m.group(2), m.group(3)
                    sottosistema = m.group(1)
                    if sottosistema == "0":  # the neighbours' services, described again where they are used
                        numero = None
                continue
            if numero:
                righe.append(riga)


def nomi(righe):
    """The unit's procedures (from its interfaces) and its own windows: those its purpose names
    without pointing to another unit."""
    procedure, finestre = set(), set()
    dentro = scopo = False
    for riga in righe:
        if INTERFACCE.match(riga) or SCOPO.match(riga):
            dentro, scopo = INTERFACCE.match(riga) is not None, SCOPO.match(riga) is not None
            continue
        if ALTRA.match(riga):
            dentro = scopo = False
        if scopo:
            finestre.update(m.group(1) for m in FINESTRA.finditer(riga) if not re.match(r"\s*\(Part", riga[m.end():]))
        if not dentro:
            continue
        for i, modello in enumerate(PROCEDURA):
            for m in modello.finditer(riga):
                nome = m.group(1)
                if i == 0 and TIPO.match(m.group(2)) and not m.group(2).strip().startswith("no "):
                    continue
                if nome.startswith("frm") or CONTROLLO.match(nome) and not EVENTO.search(nome):
                    continue
                if re.match(r"^[A-Z]{2,}$|^C[A-Z][a-z]|^[a-z]", nome) and not nome.startswith("get") and not EVENTO.search(nome):
                    continue  # codes, classes and fields, not procedures
                procedure.add(nome)
    return procedure, finestre


def identificatori():
    """Every identifier of the code of the source, without comments, strings and tests."""
    visti = set()
    commento = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)
    for radice, cartelle, file in os.walk(TOP):
        cartelle[:] = [c for c in cartelle if not c.startswith(".") and not c.startswith("build") and c not in ("tests", "bench")]
        for f in file:
            if f.endswith(TIPI_FILE):
                with open(os.path.join(radice, f), encoding="utf-8", errors="replace") as g:
                    testo = g.read()
                visti.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", commento.sub(" ", testo)))
                # A procedure called by its name, as the documents' windows call each other's.
                visti.update(re.findall(r"invokeMethod\([^,]+,\s*\"([A-Za-z_][A-Za-z0-9_]*)\"", testo))
    return visti


def tabelle():
    """The names of the database scripts (tables, columns, views), in lower case: a name the
    documents write like a call may be one of them."""
    nomi = set()
    cartella = os.path.join(TOP, "db")
    for f in os.listdir(cartella) if os.path.isdir(cartella) else []:
        if f.endswith(".sql"):
            with open(os.path.join(cartella, f), encoding="utf-8", errors="replace") as g:
                nomi.update(n.lower() for n in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", g.read()))
    return nomi


def windows(nome):
    return nome in WINDOWS or bool(EVENTO.search(nome))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--documenti", default=os.path.join(os.path.dirname(TOP), "shared", "spec"))
    p.add_argument("--controllo", action="store_true", help="exit 1 when a name is missing")
    a = p.parse_args()
    if not os.path.isdir(a.documenti):
        print("documenti di riferimento non trovati in %s: nulla da confrontare" % a.documenti)
        return 0
    codice = identificatori()
    dati = tabelle()
    elenco = sorted(sezioni(a.documenti), key=lambda s: tuple(int(x) for x in s[0].split(".")))
    # A name belongs to the first unit that names it; the later ones use it.
    prima = {}
    for numero, _, procedure, finestre in elenco:
        for n in procedure | finestre:
            prima.setdefault(n, numero)
    mancanti, lasciati = [], []
    for numero, titolo, procedure, finestre in elenco:
        procedure = {n for n in procedure if n.lower() not in dati}
        tutti = procedure | finestre
        # Built: more than half of its own names are there (windows, procedures and event
        # handlers, but not the form's own, which every window has).
        contati = [n for n in tutti if not n.startswith("Form_") and n not in WINDOWS]
        # A unit that only uses names of earlier units is judged by those.
        contati = [n for n in contati if prima[n] == numero] or contati
        if not contati or 2 * sum(n in codice for n in contati) <= len(contati):
            continue
        assenti = sorted(n for n in tutti if not windows(n) and n not in codice)
        if assenti:
            mancanti.append((numero, titolo, assenti))
        fuori = sorted(n for n in procedure if windows(n))
        if fuori:
            lasciati.append((numero, titolo, fuori))
    for numero, titolo, assenti in mancanti:
        print("%s %s: %s" % (numero, titolo, ", ".join(assenti)))
    if not mancanti:
        print("Nessun nome mancante.")
    print()
    print("Nomi di Windows lasciati da parte:")
    for numero, titolo, fuori in lasciati:
        print("  %s %s: %s" % (numero, titolo, ", ".join(fuori)))
    return 1 if a.controllo and mancanti else 0


if __name__ == "__main__":
    sys.exit(main())
