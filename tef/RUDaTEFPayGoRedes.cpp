/*
 * Finds acquirer networks by number or by PayGo Web name in a table parsed from pipe-separated
 * text. The first lookup calls Load, which picks the file or the built-in text and passes it to
 * LoadFromText to rebuild redes_. Lookups return pointers into that vector, so a reload or an Add
 * can leave them dangling.
 */
#include "tef/RUDaTEFPayGoRedes.h"

#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFComum.h"

namespace tef {

TRUDaTEFPayGoTabelaRedes::TRUDaTEFPayGoTabelaRedes(const std::string& aFileName, const std::string& aResourceName)
    : fileName_(aFileName.empty() ? (os::programFolder() / "RedesPayGo.txt").string() : aFileName),
      resourceName_(aResourceName.empty() ? "RedesPayGo" : aResourceName) {}

void TRUDaTEFPayGoTabelaRedes::SetFileName(const std::string& v) {
  if (v == fileName_) return;
  if (!v.empty() && !ArquivoExiste(v)) throw ERUDaTEFErro("Arquivo: " + v + " não encontrado");
  fileName_ = v;
  // Makes the next lookup read the newly named file.
  carregada_ = false;
}

void TRUDaTEFPayGoTabelaRedes::LoadFromText(const std::string& texto) {
  redes_.clear();
  std::size_t i = 0;
  while (i <= texto.size()) {
    auto f = texto.find('\n', i);
    std::string l = texto.substr(i, f == std::string::npos ? std::string::npos : f - i);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // After the last line, i goes past texto.size() and ends the loop, so a final line without a
    // line break is still read.
    i = f == std::string::npos ? texto.size() + 1 : f + 1;
    if (l.empty() || l[0] == '#') continue;
    std::vector<std::string> campos;
    std::size_t p = 0;
    for (;;) {
      auto q = l.find('|', p);
      campos.push_back(l.substr(p, q == std::string::npos ? std::string::npos : q - p));
      if (q == std::string::npos) break;
      p = q + 1;
    }
    if (campos.size() < 4) continue;
    std::int64_t codigo = rtl::StrToInt64Def(campos[0], -1);
    // Two different defaults tell a real -1 from bad text: "-1" gives -1 both times and is kept,
    // while "abc" gives -1, then -2, and is skipped.
    if (codigo == -1 && rtl::StrToInt64Def(campos[0], -2) == -2) continue;  // not a number
    TRUDaTEFPayGoRede r;
    r.Codigo = static_cast<int>(codigo);
    r.NomeTrad = rtl::Trim(campos[1]);
    r.NomePGWeb = rtl::Trim(campos[2]);
    r.CodSATCFe = static_cast<int>(rtl::StrToInt64Def(rtl::Trim(campos[3]), 999));
    if (campos.size() >= 5) r.CNPJ = campos[4];
    redes_.push_back(r);
  }
}

void TRUDaTEFPayGoTabelaRedes::Load() {
  std::string bytes;
  // A missing or unreadable file falls back to the built-in table, which needs no conversion from
  // Windows-1252.
  if (!fileName_.empty() && ArquivoExiste(fileName_) && LerBytes(fileName_, bytes))
    LoadFromText(Cp1252ParaUtf8(bytes));
  else
    LoadFromText(kRedesPayGoEmbutida);
  carregada_ = true;
}

const TRUDaTEFPayGoRede* TRUDaTEFPayGoTabelaRedes::Find(int aCodigo) {
  if (!carregada_) Load();
  for (const auto& r : redes_)
    if (r.Codigo == aCodigo) return &r;
  return nullptr;
}

const TRUDaTEFPayGoRede* TRUDaTEFPayGoTabelaRedes::FindPGWeb(const std::string& aNomePGWeb) {
  if (!carregada_) Load();
  const std::string alvo = rtl::UpperCase(rtl::Trim(aNomePGWeb));
  for (const auto& r : redes_)
    if (rtl::UpperCase(r.NomePGWeb) == alvo) return &r;
  return nullptr;
}

TRUDaTEFPayGoTabelaRedes& TabelaRedesPayGo() {
  static TRUDaTEFPayGoTabelaRedes tabela;
  return tabela;
}

}  // namespace tef
