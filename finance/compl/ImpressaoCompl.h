#pragma once
// The prints of a complementary note: the A4 form and the half-sheet form (210 x 140 mm)
// with the company block, the recipient, the items and the summary; and the plain text
// of the receipt printer in its "PADRAO" or "ESPECIAL" layout, sent as ESC/POS to the
// address "cupom.txt" (or the installation's settings) names.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace complementar {

// Nothing when the note is gone. `meiaFolha` the 210 x 140 mm form.
std::optional<report::Document> FormularioCompl(db::Connection& c, const std::string& numero, bool meiaFolha,
                                                const rtl::DateTime& agora);

// The landscape list of the notes `linhas` (the screen's list: Documento, Numero, Nome,
// Tipo, Natureza, Data, Total, DocFiscal, NumFiscal, Vendedor) with the filter line, the
// sum of the totals and the count.
report::Document RelatorioCompl(db::Connection& c, const db::Result& linhas, const std::string& filtro,
                                const rtl::DateTime& agora);

// The receipt printer: the mode ("DESLIGADA", "PADRAO", "ESPECIAL") and the address, from
// the first two lines of "cupom.txt" in `pastaPrograma` when it exists, else from the
// installation's settings record.
struct ImpressoraCupomCompl {
  std::string modo, endereco;
};
ImpressoraCupomCompl LeImpressoraCupom(db::Connection& c, const std::filesystem::path& pastaPrograma);
// Where the bytes go: "tcp:" and "RAW:" addresses as they are; a drive path of a Windows
// installation ("C:\\Cupom\\saida.txt") under the folder that stands for it; a relative
// name (backslashes allowed) under the program folder; anything else as it is.
std::string DestinoCupom(const std::string& endereco, const std::filesystem::path& pastaPrograma);

// The receipt text of note `numero` in `modo` ("PADRAO" or "ESPECIAL"; empty for any
// other mode); `tipoSistema` the installation's operating mode ("0", "1").
std::string TextoCupomCompl(db::Connection& c, const std::string& numero, const std::string& modo,
                            const std::string& tipoSistema, const rtl::DateTime& agora);

}  // namespace complementar
