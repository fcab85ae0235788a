// Reader of the data-packet files that hold form tables, such as the form messages of a receipt.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace client {

// A data-packet file that cannot be read or does not follow the format below.
class EDataPacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A table of named text fields and rows, read whole from a data-packet file.
//
// File format (UTF-8 XML):
//
//   <datapacket>
//     <fields>
//       <field name="DSC_TIPO_DOC_SOLICITACAO"/>
//       <field name="COD_VERSAO_DOC_SOLICITACAO"/>
//       <field name="TXT_MSG_DOC_SOLICITACAO"/>
//     </fields>
//     <rows>
//       <row><value>Bolsa</value><value>1.0</value><value>Texto</value></row>
//       <row><value>Auxílio</value><value>2.0</value><null/></row>
//     </rows>
//   </datapacket>
//
// - <fields> comes before <rows>; field names are unique (compared without case) and not empty.
// - Each <row> holds one <value> (text, possibly empty) or <null/> per field, in field order;
//   a row may hold fewer items than there are fields, and the missing ones are null.
//   More items than fields is an error.
// - XML turns every line break in a value into a line feed; a carriage return is written
//   "&#13;", so "line one&#13;&#10;line two" keeps its CR LF.
// - Nothing else may appear inside these elements; anything outside the root is ignored.
class DataPacketTable {
public:
    // Reads the whole file; EDataPacketError when it cannot be opened or is malformed.
    static DataPacketTable load(const std::string& fileName);
    static DataPacketTable parse(const std::string& xml);

    int fieldIndex(const std::string& name) const; // -1 when absent; name compared without case
    std::size_t rowCount() const { return rows_.size(); }
    const std::optional<std::string>& value(std::size_t row, int field) const;

    // The first row whose key fields equal the key texts without regard to case
    // (a null field equals only the empty text), or -1. Unknown key fields raise.
    long locate(const std::vector<std::string>& keyFields,
                const std::vector<std::string>& keyValues) const;

private:
    std::vector<std::string> fields_;
    std::vector<std::vector<std::optional<std::string>>> rows_; // each row has fields_.size() cells
};

} // namespace client
