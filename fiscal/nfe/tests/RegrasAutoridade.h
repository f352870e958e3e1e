#pragma once
// The validation rules a tax authority applies to an NF-e or NFC-e it receives, as the
// technical manual publishes them: each a row with its status code, checked on the note's
// own XML (never on the writer's model). The loopback authority runs them on every note
// before it decides; the first broken rule is its answer.
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fiscal_teste {

// What the rules need besides the note: the authority's clock and the parties it holds as
// irregular (CNPJ or CPF digits).
struct ContextoRegras {
  std::chrono::system_clock::time_point agora;
  std::set<std::string> emitentesIrregulares, destinatariosIrregulares;
};

// The fields of a received note the rules read (RegrasAutoridade.cpp).
struct NotaLida;

struct Regra {
  int cStat;
  const char* descricao;
  // True when the note breaks the rule; `detalhe` is what the answer's text names (the
  // item of 693).
  std::function<bool(const NotaLida&, const ContextoRegras&, std::string& detalhe)> quebra;
};

// The rules in the order the authority checks them. 301, 302 (denials) come last: a note
// that passes every other rule may still be denied.
const std::vector<Regra>& RegrasDaAutoridade();

// The first rule `nfe` (an NFe element as sent) breaks: its code and the detail its text
// names, or 0 when it breaks none.
int PrimeiraRegraQuebrada(const std::string& nfe, const ContextoRegras& ctx, std::string& detalhe);

// The interstate ICMS rate between two states for goods of the CST origin `orig`: 4 % for
// imported goods (origins 1, 2, 3 and 8), 7 % from the South and Southeast (but Espírito
// Santo) to the North, Northeast, Centre-West and Espírito Santo, 12 % otherwise.
int AliquotaInterestadualAutoridade(const std::string& ufOrigem, const std::string& ufDestino, int orig);

// A moment of the note ("2025-03-10T10:20:30-03:00") as a clock's time point; throws when
// it is not of that form.
std::chrono::system_clock::time_point MomentoDoTexto(const std::string& texto);

}  // namespace fiscal_teste
