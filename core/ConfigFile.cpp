/*
 * Loads the workstation's settings from an XML file into the program's globals and writes changed
 * settings back into the same document. Small readers throw LoadFailed for a missing or malformed
 * item; ConfigLoad catches it, reports the reason and returns false. Globals are assigned as items
 * are read, so after a failure the earlier ones hold new values. Both savers parse the file again,
 * check that the items to write exist, change them in the tree and pass the whole document to
 * saveDocument with the encoding found on reading.
 */
#include "core/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <cmath>
#include <pugixml.hpp>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"

namespace {

// A number as the file holds it ("1", "01", " 2 ", "1.6"); false when it is not one.
bool parseNumber(const QString& text, int* out)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    const double d = text.trimmed().toDouble();
    // Also stops digit strings too long for a double, which convert to infinity; casting such a
    // value to int would be undefined. The bound is symmetric, so -2147483648 is refused too.
    if (std::fabs(d) > 2147483647.0)
        return false;
    *out = int(std::nearbyint(d));  // half to even
    return true;
}

// An absent attribute gives an empty string with *present false, which tells it apart from one
// written empty. A null node gives the same result.
QString attr(const pugi::xml_node& n, const char* name, bool* present)
{
    const pugi::xml_attribute a = n.attribute(name);
    *present = bool(a);
    return QString::fromUtf8(a.value());
}

// Why the file cannot be used, for the error line.
struct LoadFailed {
    QString perche;
};

LoadFailed missingItem(const char* name)
{
    return LoadFailed{QStringLiteral("manca o non è valido \"%1\"").arg(QLatin1String(name))};
}

// Compares the rounded number with 1: "01" and "1.4" are true, while "0", "2" and "1.6" (rounded
// to 2) are false without being errors.
bool requiredFlag(const pugi::xml_node& root, const char* name)
{
    bool present = false;
    const QString v = attr(root, name, &present);
    int n = 0;
    if (!present || !parseNumber(v, &n))
        throw missingItem(name);
    return n == 1;
}

QString requiredText(const pugi::xml_node& root, const char* name)
{
    bool present = false;
    const QString v = attr(root, name, &present);
    if (!present)
        throw missingItem(name);
    return v;
}

// The fallback stands in for a missing element only. An element without "code" throws, and an
// empty code is returned as it is.
QString bancoCode(const pugi::xml_node& root, const char* element, const char* fallback)
{
    const pugi::xml_node n = root.child(element);
    if (!n)
        return QString::fromLatin1(fallback);
    bool present = false;
    const QString code = attr(n, "code", &present);
    if (!present)
        throw missingItem(element);
    return code;
}

// Returns the first text or CDATA child, empty when the element holds none. A null root has no
// children, so it ends in the throw as well.
QString elementText(const pugi::xml_node& root, const char* name)
{
    const pugi::xml_node n = root.child(name);
    if (!n)
        throw missingItem(name);
    return QString::fromUtf8(n.child_value());
}

bool loadDocument(const QString& path, pugi::xml_document& doc, pugi::xml_encoding* encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // Comments, the declaration, the doctype and whitespace-only text stay in the tree, and line
    // ends are not normalised, because saveDocument writes only what the tree holds. load_buffer
    // copies the bytes, so the array may go when this returns.
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol, pugi::encoding_auto);
    if (encoding)
        *encoding = r.encoding;
    return bool(r);
}

// Writes the document back whole: a new file beside the old one, then renamed over it,
// readable by its owner only (it holds the database passwords).
bool saveDocument(const QString& path, const pugi::xml_document& doc, pugi::xml_encoding encoding)
{
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
    } w;
    // Raw output adds no indentation, since the file's own whitespace is already in the tree. The
    // no-declaration flag only stops pugixml from adding a default one; a declaration read from
    // the file is a node and is still written.
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, encoding);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Returning without commit makes QSaveFile drop the new file, and the old one stays as it was.
    if (f.write(w.out) != w.out.size())
        return false;
    return f.commit();
}

// A pugixml node is a handle, so the copy changes the document itself. On a missing attribute
// set_value does nothing, so callers check for it first.
void setAttr(pugi::xml_node n, const char* name, const QString& value)
{
    n.attribute(name).set_value(value.toUtf8().constData());
}

void setText(pugi::xml_node n, const QString& value)
{
    // Element text replaced in place; the element's other children stay.
    pugi::xml_node text = n.first_child();
    // Stops at the same text node that elementText reads, passing over comments and child elements
    // before it.
    while (text && text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata)
        text = text.next_sibling();
    // An empty element has no text node to change, so one is created as its first child.
    if (!text)
        text = n.prepend_child(pugi::node_pcdata);
    text.set_value(value.toUtf8().constData());
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QString ConfigFilePathGet()
{
    if (gCommandLine.isEmpty())
        return ProgramFolder() + QStringLiteral("/Nevari.XML");
    return ProgramFolder() + QLatin1Char('/') + gCommandLine;
}

bool ConfigLoad(const QString& path)
{
    DebugLog(QStringLiteral("Caricamento configurazione in corso..."));
    return Procedura("ConfigLoad", false, [&] {
      try {
        pugi::xml_document doc;
        if (!QFile::exists(path))
            throw LoadFailed{QStringLiteral("il file non esiste")};
        if (!loadDocument(path, doc, nullptr))
            throw LoadFailed{QStringLiteral("il file non si legge o non è XML valido")};
        const pugi::xml_node root = doc.child("Nevari");
        if (root) {
            bool present = false;
            // Compared as text and optional: only exactly "1" turns it on, while "01" or a missing
            // attribute leaves it off, unlike the flags read through requiredFlag.
            gInfoRivCompression = attr(root, "infoRivCompression", &present) == QLatin1String("1");
            if (ProgramFolderIsNetwork())
                gInfoRivBasePath = attr(root, "infoRivBasePath", &present);
            else
                gInfoRivBasePath = ProgramFolder() + QStringLiteral("/INFORIV");
            gDataBaseName = attr(root, "dataBaseName", &present);
            gDebug = requiredFlag(root, "debug");
            gTerminal = requiredText(root, "terminal");
            gInfoRivMaster = requiredFlag(root, "inforivMaster");
            gToolbarShow = requiredFlag(root, "toolbarShow");

            const pugi::xml_node scanner = root.child("barcodeScannerCom");
            if (scanner) {
                bool hasPort = false, hasSettings = false;
                const QString port = attr(scanner, "port", &hasPort);
                const QString settings = attr(scanner, "settings", &hasSettings);
                int n = 0;
                // Both scanner globals are set only after this check, so a bad port leaves the
                // previous pair together. The settings may be empty; the port must be a number.
                if (!hasPort || !hasSettings || !parseNumber(port, &n))
                    throw missingItem("barcodeScannerCom");
                gBarcodeScannerPort = n;
                gBarcodeScannerSettings = settings;
            } else {
                gBarcodeScannerPort = 0;
                gBarcodeScannerSettings.clear();
            }
            gBancoBarcode = bancoCode(root, "bancobarcode", "2100020");
            gBancoBarcode1 = bancoCode(root, "bancobarcode1", "2100021");
            gBancoBarcode2 = bancoCode(root, "bancobarcode2", "2100022");
            gBancoBarcode3 = bancoCode(root, "bancobarcode3", "2100023");
            gBancoBarcode4 = bancoCode(root, "bancobarcode4", "2100024");
        }
        // These five are read outside the root check. If the root element has another name, the
        // block above is skipped and this call throws, so the failure is reported as a missing
        // DBServerName.
        gDBServerName = elementText(root, "DBServerName");
        gDBAdminUsername = elementText(root, "DBAdminUsername");
        gDBAdminPassword = elementText(root, "DBAdminPassword");
        gDBUsername = elementText(root, "DBUsername");
        gDBPassword = elementText(root, "DBPassword");
        DebugLog(QStringLiteral("Caricamento configurazione completato"));
        return true;
      } catch (const LoadFailed& f) {
        ErrorReport(QStringLiteral("ConfigLoad"), QStringLiteral("Impossibile caricare ") + path + QStringLiteral(": ") + f.perche);
        return false;
      }
    });
}

void ConfigDataBaseNameSave()
{
    Procedura("ConfigDataBaseNameSave", [&] {
        const QString path = ConfigFilePathGet();
        pugi::xml_document doc;
        pugi::xml_encoding enc = pugi::encoding_utf8;
        if (!loadDocument(path, doc, &enc))
            return;
        pugi::xml_node root = doc.child("Nevari");
        if (!root || !root.attribute("dataBaseName")) {
            ErrorReport(QStringLiteral("ConfigDataBaseNameSave"), path + QStringLiteral(": manca l'attributo \"dataBaseName\""));
            return;
        }
        setAttr(root, "dataBaseName", gApp ? gApp->Name : QString());
        if (!saveDocument(path, doc, enc))
            ErrorReport(QStringLiteral("ConfigDataBaseNameSave"), QStringLiteral("Impossibile scrivere ") + path);
    });
}

bool ConfigSave(const QString& path, const ConfigSaveValues& v)
{
    return Procedura("ConfigSave", false, [&] {
        pugi::xml_document doc;
        pugi::xml_encoding enc = pugi::encoding_utf8;
        // Every item is checked before the first change. The chain needs no null guards, because
        // pugixml answers a lookup on a null node with another null node or attribute.
        bool ok = loadDocument(path, doc, &enc);
        pugi::xml_node root = ok ? doc.child("Nevari") : pugi::xml_node();
        pugi::xml_node scanner = root.child("barcodeScannerCom");
        ok = ok && root;
        for (const char* a : {"infoRivCompression", "debug", "terminal", "inforivMaster", "toolbarShow"})
            ok = ok && root.attribute(a);
        ok = ok && scanner && scanner.attribute("port") && scanner.attribute("settings");
        for (const char* e : {"DBServerName", "DBAdminUsername", "DBAdminPassword", "DBUsername", "DBPassword"})
            ok = ok && root.child(e);
        if (!ok) {
            ErrorReport(QStringLiteral("ConfigSave"), path + QStringLiteral(": il file non ha tutte le voci da scrivere"));
            return false;
        }
        setAttr(root, "infoRivCompression", flag(v.infoRivCompression));
        setAttr(root, "debug", flag(v.debug));
        setAttr(root, "terminal", v.terminal);
        setAttr(root, "inforivMaster", flag(v.inforivMaster));
        setAttr(root, "toolbarShow", flag(v.toolbarShow));
        setAttr(scanner, "port", v.scannerPort);
        setAttr(scanner, "settings", v.scannerSettings);
        setText(root.child("DBServerName"), v.dbServerName);
        setText(root.child("DBAdminUsername"), v.dbAdminUsername);
        setText(root.child("DBAdminPassword"), v.dbAdminPassword);
        setText(root.child("DBUsername"), v.dbUsername);
        setText(root.child("DBPassword"), v.dbPassword);
        if (!saveDocument(path, doc, enc)) {
            ErrorReport(QStringLiteral("ConfigSave"), QStringLiteral("Impossibile scrivere ") + path);
            return false;
        }
        return true;
    });
}
