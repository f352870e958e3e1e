/*
 * Parses INI text into an ordered list of sections and answers lookups by linear search, and
 * supplies the built-in texts by resource name. Carregar must run before the queries and replaces
 * whatever was loaded earlier. Queries go through Achar and yield an empty result for a missing
 * section, whereas an unknown resource name throws.
 */
#include "fiscal/dfe/RUDaDFeServicos.h"

#include <sstream>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/dfe/RUDaDFeServicosDados.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

void TIniServicos::Carregar(const std::string& texto) {
  secoes_.clear();
  std::istringstream in(texto);
  std::string linha;
  Secao* atual = nullptr;
  while (std::getline(in, linha)) {
    linha = Trim(linha);
    if (linha.empty() || linha[0] == ';') continue;
    if (linha.front() == '[' && linha.back() == ']') {
      const std::string nome = Trim(linha.substr(1, linha.size() - 2));
      // A repeated header reopens the earlier section, so its keys are merged there. The pointer
      // is renewed after push_back because growth of the vector may move the sections.
      atual = const_cast<Secao*>(Achar(nome));
      if (!atual) {
        secoes_.push_back({nome, {}});
        atual = &secoes_.back();
      }
      continue;
    }
    const auto igual = linha.find('=');
    // Lines ahead of the first header have no section and are dropped.
    if (!atual || igual == std::string::npos) continue;
    const std::string chave = Trim(linha.substr(0, igual));
    bool existe = false;
    for (const auto& [k, v] : atual->valores) existe = existe || SameTextAscii(k, chave);
    // Only the first "=" splits, so "a=b=c" stores "b=c" under "a". An empty first value still
    // blocks later duplicates.
    if (!existe) atual->valores.emplace_back(chave, Trim(linha.substr(igual + 1)));
  }
}

const TIniServicos::Secao* TIniServicos::Achar(const std::string& nome) const {
  for (const auto& s : secoes_)
    if (SameTextAscii(s.nome, Trim(nome))) return &s;
  return nullptr;
}

bool TIniServicos::SecaoExiste(const std::string& secao) const { return Achar(secao) != nullptr; }

std::string TIniServicos::Valor(const std::string& secao, const std::string& chave) const {
  const Secao* s = Achar(secao);
  if (!s) return "";
  for (const auto& [k, v] : s->valores)
    if (SameTextAscii(k, chave)) return v;
  return "";
}

std::vector<std::string> TIniServicos::Chaves(const std::string& secao) const {
  std::vector<std::string> r;
  if (const Secao* s = Achar(secao))
    for (const auto& [k, v] : s->valores) r.push_back(k);
  return r;
}

std::string RecursoServicos(const std::string& nome) {
  if (SameTextAscii(nome, "RUDaNFeServicos")) return kRUDaNFeServicos;
  if (SameTextAscii(nome, "RUDaMDFeServicos")) return kRUDaMDFeServicos;
  if (SameTextAscii(nome, "RUDaGTINServicos")) return kRUDaGTINServicos;
  if (SameTextAscii(nome, "RUDaNFSeServicos")) return kRUDaNFSeServicos;
  throw ERUDaException("Recurso " + nome + " não encontrado");
}

}  // namespace fiscal
