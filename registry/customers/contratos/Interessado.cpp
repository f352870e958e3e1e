/*
 * Turns the text of a call log into rows carrying a customer status, then filters them and gathers
 * SMS numbers. LeInteressados splits lines through CamposCSV and appends the status as a
 * thirteenth text; FiltraInteressados tests that text and returns row indexes, which
 * DestinatariosInteressados takes. Those indexes are positions in the same ListaInteressados, so
 * they hold only while its rows keep their order.
 */
#include "registry/customers/contratos/Interessado.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "lib/text_helpers.h"
#include "lib/validators.h"

namespace contratos {

namespace {

// "dd/mm/yyyy hh:nn[:ss]" as a sortable "yyyy-mm-dd hh:nn:ss"; empty when it is not one.
std::string dataHora(const std::string& t) {
  int d, m, a, h = 0, n = 0, s = 0;
  char resto = 0;
  const int lidos = std::sscanf(t.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &d, &m, &a, &h, &n, &s, &resto);
  // Three items are enough, so a date alone counts as midnight; a seventh means a character
  // follows the seconds, and the text is refused.
  if (lidos < 3 || lidos == 7) return {};
  const rtl::Date data{a, m, d};
  if (!data.isValid() || h > 23 || n > 59 || s > 59 || h < 0 || n < 0 || s < 0) return {};
  char b[24];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", a, m, d, h, n, s);
  return b;
}

}  // namespace

std::vector<std::string> CamposCSV(const std::string& linha) {
  // Starting with one empty field keeps empty ones: a,, gives three fields and an empty line gives
  // one.
  std::vector<std::string> out(1);
  bool aspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (c == '"') {
      // Inside quotes, "a ""b""" becomes a "b": each pair adds one quote and the extra step skips
      // its second half, so aspas does not flip.
      if (aspas && i + 1 < linha.size() && linha[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else {
        aspas = !aspas;
      }
    } else if (c == ',' && !aspas) {
      out.emplace_back();
    } else if (c != '\r' && c != '\n') {
      out.back() += c;
    }
  }
  return out;
}

ListaInteressados LeInteressados(const std::string& texto,
                                 const std::function<std::string(const std::string& numero)>& cliente,
                                 const std::function<void(int lida, int total, const std::string& numero)>& progresso) {
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l != "\r") linhas.push_back(l);
  ListaInteressados lista;
  std::map<std::string, std::string> respostas;  // each distinct number asked once
  const int total = static_cast<int>(linhas.size());
  for (int i = 0; i < total; ++i) {
    auto campos = CamposCSV(linhas[static_cast<std::size_t>(i)]);
    if (campos.size() < 12)
      throw std::runtime_error("Linha " + std::to_string(i + 1) + " do arquivo com menos de 12 campos.");
    // Extra fields are dropped so that the status lands at index 12, where the filter reads it.
    campos.resize(12);
    if (i == 0) {
      lista.colunas = campos;
      lista.colunas.push_back("Cliente");
      for (int k = 0; k < 12; ++k) {
        if (campos[static_cast<std::size_t>(k)] == "Address") lista.colunaAddress = k;
        if (campos[static_cast<std::size_t>(k)] == "Start") lista.colunaStart = k;
      }
      if (progresso) progresso(1, total, "");
      continue;
    }
    // Reduced before the length checks and the lookup, so two spellings of one number share an
    // answer: 011 3333-4444 becomes 1133334444, ten digits.
    campos[1] = lib::RemoveZerosEsquerda(lib::ExtraiNumeros(campos[1]));
    for (int k : {4, 5}) {
      const std::string& t = campos[static_cast<std::size_t>(k)];
      if (!t.empty() && dataHora(t).empty())
        throw std::runtime_error("'" + t + "' não é uma data e hora válida (linha " + std::to_string(i + 1) + ").");
    }
    const std::string& numero = campos[1];
    std::string situacao;
    const bool valido = (numero.size() == 10 && lib::ValidaTelefone(numero)) ||
                        (numero.size() == 11 && lib::ValidaCelular(numero));
    if (progresso) progresso(i + 1, total, valido ? numero : "");
    if (valido && cliente) {
      auto it = respostas.find(numero);
      // An empty answer is stored as well, so a number without a customer is not asked again.
      if (it == respostas.end()) it = respostas.emplace(numero, cliente(numero)).first;
      situacao = it->second;
    }
    // This may reallocate campos and leave the reference numero dangling, so every use of numero
    // has to come before it.
    campos.push_back(situacao);
    lista.linhas.push_back(std::move(campos));
  }
  return lista;
}

std::vector<std::size_t> FiltraInteressados(const ListaInteressados& l, const std::string& texto, int mostrar) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < l.linhas.size(); ++i) {
    const auto& r = l.linhas[i];
    if (r[static_cast<std::size_t>(l.colunaAddress)].find(texto) == std::string::npos) continue;
    const std::string& c = r[12];
    const bool ok = mostrar == 1 ? c.empty() : mostrar == 2 ? !c.empty() : mostrar == 3 ? c == "S" : mostrar == 4 ? c == "D" : true;
    if (ok) out.push_back(i);
  }
  // The rebuilt text sorts by year first, which dd/mm/yyyy would not. An empty start sorts last,
  // and rows with equal starts keep the log's order.
  const auto inicio = [&](std::size_t i) { return dataHora(l.linhas[i][static_cast<std::size_t>(l.colunaStart)]); };
  std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) { return inicio(a) > inicio(b); });
  return out;
}

DestinatariosSMS DestinatariosInteressados(const ListaInteressados& l, const std::vector<std::size_t>& filtradas) {
  DestinatariosSMS d;
  std::vector<std::string> vistos;
  for (std::size_t i : filtradas) {
    const std::string& n = l.linhas[i][static_cast<std::size_t>(l.colunaAddress)];
    if (!(n.size() == 11 && lib::ValidaCelular(n))) {
      // Counts rows, repeats included, while validos counts distinct numbers: one mobile listed
      // twice plus a landline gives validos 1 and semCelular 1.
      ++d.semCelular;
      continue;
    }
    if (std::find(vistos.begin(), vistos.end(), n) != vistos.end()) continue;
    vistos.push_back(n);
    d.numeros += (d.numeros.empty() ? "" : ",") + n;
    ++d.validos;
  }
  return d;
}

}  // namespace contratos
