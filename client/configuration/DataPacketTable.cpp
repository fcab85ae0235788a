// Reader of the data-packet files that hold form tables.
#include "client/configuration/DataPacketTable.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

namespace client {

namespace {

[[noreturn]] void fail(const QXmlStreamReader& xml, const QString& what)
{
    // The line number is the reader's current line, which is where the problem was noticed.
    throw EDataPacketError(QStringLiteral("Pacote de dados inválido (linha %1): %2")
                               .arg(xml.lineNumber())
                               .arg(what)
                               .toStdString());
}

bool sameText(const std::string& a, const std::string& b)
{
    // The comparison is Qt's case-insensitive Unicode one, so accented letters match across case
    // as well.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Moves to the next start element inside the current one; false at its end.
bool nextChild(QXmlStreamReader& xml)
{
    // Comments, processing instructions and similar tokens fall into the default branch and are
    // skipped.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Characters:
            // Whitespace between elements, such as indentation and line breaks, is allowed. Any
            // other text raises.
            if (!xml.isWhitespace())
                fail(xml, QStringLiteral("texto fora de um valor"));
            break;
        case QXmlStreamReader::Invalid:
            // fail never returns, so this case does not fall through into the default branch.
            fail(xml, xml.errorString());
        default:
            break;
        }
    }
    // Running out of input before the closing tag of the current element means the document was
    // cut short.
    fail(xml, QStringLiteral("fim inesperado"));
}

std::vector<std::string> readFields(QXmlStreamReader& xml)
{
    std::vector<std::string> fields;
    // Each pass reads one <field>. The loop ends at </fields>.
    while (nextChild(xml)) {
        if (xml.name() != u"field")
            fail(xml, QStringLiteral("esperado <field>"));
        std::string name = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
        if (name.empty())
            fail(xml, QStringLiteral("campo sem nome"));
        // Every new name is compared with all earlier ones, so duplicates differing only in case
        // are caught as well.
        for (const auto& other : fields)
            if (sameText(other, name))
                fail(xml, QStringLiteral("campo repetido"));
        fields.push_back(std::move(name));
        // This call must meet the field's own end tag. A child element inside <field> raises
        // instead.
        if (nextChild(xml))
            fail(xml, QStringLiteral("<field> não tem conteúdo"));
    }
    return fields;
}

std::vector<std::optional<std::string>> readRow(QXmlStreamReader& xml, std::size_t fieldCount)
{
    std::vector<std::optional<std::string>> row;
    while (nextChild(xml)) {
        // The count is checked before the new item is added. With 3 fields, the fourth item
        // raises.
        if (row.size() == fieldCount)
            fail(xml, QStringLiteral("mais valores que campos"));
        if (xml.name() == u"value") {
            // This reads up to and including </value>. An element nested inside the value is
            // treated as an error.
            row.emplace_back(xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toStdString());
            if (xml.hasError())
                fail(xml, xml.errorString());
        } else if (xml.name() == u"null") {
            row.emplace_back(std::nullopt);
            if (nextChild(xml))
                fail(xml, QStringLiteral("<null> não tem conteúdo"));
        } else {
            fail(xml, QStringLiteral("esperado <value> ou <null>"));
        }
    }
    // Padding fills the missing trailing cells with null. With 3 fields and 1 value, the row gets
    // 2 nulls.
    row.resize(fieldCount);
    return row;
}

} // namespace

DataPacketTable DataPacketTable::load(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    // The whole file is read into memory and parsed as one text.
    if (!file.open(QIODevice::ReadOnly))
        throw EDataPacketError("Não foi possível abrir o pacote de dados " + fileName);
    const QByteArray bytes = file.readAll();
    return parse(bytes.toStdString());
}

DataPacketTable DataPacketTable::parse(const std::string& text)
{
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    DataPacketTable table;
    // readNextStartElement skips the XML declaration and anything else that comes before the root.
    if (!xml.readNextStartElement() || xml.name() != u"datapacket")
        fail(xml, QStringLiteral("esperado <datapacket>"));
    if (!nextChild(xml) || xml.name() != u"fields")
        fail(xml, QStringLiteral("esperado <fields>"));
    table.fields_ = readFields(xml);
    if (!nextChild(xml) || xml.name() != u"rows")
        fail(xml, QStringLiteral("esperado <rows>"));
    while (nextChild(xml)) {
        if (xml.name() != u"row")
            fail(xml, QStringLiteral("esperado <row>"));
        // Every row is built with exactly fields_.size() cells, which is what value() and locate()
        // index into.
        table.rows_.push_back(readRow(xml, table.fields_.size()));
    }
    // After </rows>, the next token must be </datapacket>. Nothing after the root end is ever
    // read.
    if (nextChild(xml))
        fail(xml, QStringLiteral("elemento depois de <rows>"));
    return table;
}

int DataPacketTable::fieldIndex(const std::string& name) const
{
    // The search is linear and returns the first match. Names are unique, so only one can match.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (sameText(fields_[i], name))
            return static_cast<int>(i);
    return -1;
}

const std::optional<std::string>& DataPacketTable::value(std::size_t row, int field) const
{
    // A row or field outside the table raises rather than indexing past the vectors.
    if (row >= rows_.size() || field < 0 || static_cast<std::size_t>(field) >= fields_.size())
        throw EDataPacketError("Índice fora da tabela do pacote de dados");
    // The reference points into the table, so it is valid only as long as the table lives.
    return rows_[row][static_cast<std::size_t>(field)];
}

long DataPacketTable::locate(const std::vector<std::string>& keyFields,
                             const std::vector<std::string>& keyValues) const
{
    // Keys are paired by position, so the two lists must have the same length.
    if (keyFields.size() != keyValues.size())
        throw EDataPacketError("Chave de busca incompleta");
    std::vector<int> columns;
    // All key fields are resolved before any row is scanned, so an unknown field raises even on a
    // table with no rows.
    for (const auto& name : keyFields) {
        const int column = fieldIndex(name);
        if (column < 0)
            throw EDataPacketError("Campo " + name + " não encontrado no pacote de dados");
        columns.push_back(column);
    }
    // With no key fields every row matches, so row 0 is returned if the table has any rows.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        bool equal = true;
        for (std::size_t k = 0; k < columns.size() && equal; ++k)
            equal = sameText(rows_[row][static_cast<std::size_t>(columns[k])].value_or(""), keyValues[k]);
        if (equal)
            return static_cast<long>(row);
    }
    return -1;
}

} // namespace client
