/*
 * Feeds small templates with good and bad numeric attributes to the parser and checks whether each
 * is loaded. For a refusal, the failure text must also contain the expected words, so that whoever
 * edits a template can find the attribute.
 */
#include <gtest/gtest.h>

#include "platform/Failure.h"
#include "platform/report/ReportTemplate.h"

namespace {

// The first argument lands on the field, the second on the report element. Both are filled in by
// one arg call, so a percent sign inside a value is not taken for a placeholder.
QByteArray modello(const QString& attributi, const QString& report = QString())
{
    return QStringLiteral("<report page=\"A4\" %1><detail height=\"5\">"
                          "<field x=\"0\" y=\"0\" w=\"50\" h=\"5\" value=\"Descrizione\" %2/></detail></report>")
        .arg(report, attributi)
        .toUtf8();
}

}  // namespace

// Every number of a template is checked against its range before it is used.
TEST(ReportTemplateTest, NumbersOutOfTheirRangeAreRefusedWithTheAttributeNamed)
{
    struct Caso { QString attributi; QString report; bool caricato; const char* nel_messaggio; };
    const QList<Caso> casi = {
        {"decimals=\"2\"", "", true, ""},
        {"decimals=\"4\" size=\"12\"", "", true, ""},
        {"decimals=\"2147483648\"", "", false, "decimals=\"2147483648\""},
        {"decimals=\"1e300\"", "", false, "decimals"},
        {"decimals=\"-2\"", "", false, "decimals"},
        {"decimals=\"2.5\"", "", false, "non è un numero intero"},
        {"decimals=\"nan\"", "", false, "decimals"},
        {"size=\"1e308\"", "", false, "size"},
        {"size=\"inf\"", "", false, "size"},
        {"x=\"inf\" y=\"0\" w=\"5\" h=\"5\"", "", false, "x=\"inf\""},
        {"", "width=\"1e308\"", false, "width"},
        {"", "margins=\"nan 1 1 1\"", false, "margini"},
    };
    for (const Caso& c : casi) {
        QByteArray xml = modello(c.attributi, c.report);
        // A repeated attribute is not well-formed XML, so the default position goes first;
        // otherwise the refusal would not be about the number.
        if (c.attributi.startsWith("x="))
            xml.replace("x=\"0\" y=\"0\" w=\"50\" h=\"5\" ", "");
        ReportTemplate t;
        Failure f;
        EXPECT_EQ(ReportTemplate::parse(xml, "prova.rpt", &t, &f), c.caricato) << xml.constData();
        if (!c.caricato) {
            // Decoded as UTF-8 because one expected text contains "è".
            EXPECT_TRUE(f.descrizione.contains(QString::fromUtf8(c.nel_messaggio))) << f.descrizione.toStdString();
        }
    }
}
