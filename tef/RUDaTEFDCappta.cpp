/*
 * Loads the Cappta library and resolves its functions by name, while the payment operations just
 * report that they are not available. Inicializar and DesInicializar share lib_ and the pointer
 * table f_, which have to be filled and cleared together. The operations end in naoDisponivel,
 * which throws.
 */
#include "tef/RUDaTEFDCappta.h"

#include <cstring>

namespace tef {

namespace {
// A name's index here is also its slot in f_, and the loop in Inicializar runs to 9, so the table,
// the array and that bound must change together.
const char* const kFuncoes[9] = {"AutenticarPdv",   "CancelarPagamento",  "ConfirmarPagamentos",
                                 "DesfazerPagamentos", "EnviarParametro",  "IniciarMultiCartoes",
                                 "PagamentoDebito", "ReimprimirCupom",    "ReimprimirUltimoCupom"};
}

TRUDaTEFDCappta::TRUDaTEFDCappta(TRUDaTEFD& owner) : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpCappta, "Cappta") {}

int TRUDaTEFDCappta::FuncoesCarregadas() const {
  int n = 0;
  for (void* f : f_) n += f != nullptr;
  return n;
}

void TRUDaTEFDCappta::Inicializar() {
  if (Inicializado()) return;
  const std::string arquivo = TRUDaTEFBiblioteca::Caminho(PathDLL, NomeBiblioteca);
  if (!lib_.Carregada()) lib_.Carregar(arquivo);
  for (int i = 0; i < 9; ++i) {
    // Slots already resolved are kept, so a call after a failed one resumes at the missing
    // function.
    if (f_[i]) continue;
    f_[i] = lib_.Funcao(kFuncoes[i]);
    if (!f_[i]) throw ERUDaTEFDErro(std::string("Erro ao carregar a função:") + kFuncoes[i] + " de: " + NomeBiblioteca);
  }
  GravaLog(Name() + " Inicializado Cappta");
  // Runs before the driver is marked as initialised, so if it throws, the next Inicializar tries
  // again.
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TRUDaTEFDCappta::DesInicializar() {
  lib_.Liberar();
  // Pointers into a released library are invalid, and the loop in Inicializar would skip them as
  // already resolved if they stayed set.
  std::memset(f_, 0, sizeof f_);
  TRUDaTEFDClass::DesInicializar();
}

void TRUDaTEFDCappta::AtivarGP() { throw ERUDaTEFDErro("Cappta não pode ser ativado localmente"); }

// Must keep throwing: the bool operations below have no return statement, so coming back from here
// would be undefined behaviour.
void TRUDaTEFDCappta::naoDisponivel(const char* operacao) {
  throw ERUDaTEFDErro(std::string("Cappta: operação ") + operacao + " não disponível nesta versão");
}

void TRUDaTEFDCappta::ATV() { naoDisponivel("ATV"); }
bool TRUDaTEFDCappta::ADM() { naoDisponivel("ADM"); }
bool TRUDaTEFDCappta::CRT(rtl::Decimal, const std::string&, const std::string&, int) { naoDisponivel("CRT"); }
bool TRUDaTEFDCappta::CHQ(rtl::Decimal, const std::string&, const std::string&, const std::string&, char,
                          const std::string&, const rtl::Date&, const std::string&, const std::string&,
                          const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&, const std::string&) {
  naoDisponivel("CHQ");
}
bool TRUDaTEFDCappta::CNC(const std::string&, const std::string&, const rtl::DateTime&, rtl::Decimal,
                          const std::string&) {
  naoDisponivel("CNC");
}
void TRUDaTEFDCappta::CNF(const std::string&, const std::string&, const std::string&, const std::string&) {
  naoDisponivel("CNF");
}
void TRUDaTEFDCappta::NCN(const std::string&, const std::string&, const std::string&, rtl::Decimal, const std::string&) {
  naoDisponivel("NCN");
}
bool TRUDaTEFDCappta::PRE(rtl::Decimal, const std::string&, int) { naoDisponivel("PRE"); }
bool TRUDaTEFDCappta::CDP(const std::string&, std::string&) { naoDisponivel("CDP"); }

}  // namespace tef
