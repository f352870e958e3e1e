/*
 * Declares a driver that fits the client library behind the TRUDaTEFDClass interface, so a caller
 * starts payments, cheques and cancellations through the same virtual methods as with other
 * drivers. Menus and data entry go back to the application through OnExibeMenu and
 * OnObtemInformacao. Library entry points are handled by name as untyped pointers, kept beside the
 * loaded library, and the payment operations share one private routine that takes a type and an
 * operation name.
 */
#pragma once
// The D-TEF manager through its client library: each library function runs a whole
// transaction; the driver then reads the receipt the library left in a folder and the
// library's log of the last transaction, and builds the response from fixed positions.
#include <functional>
#include <vector>

#include "tef/RUDaTEFBiblioteca.h"
#include "tef/RUDaTEFDClass.h"

namespace tef {

class TRUDaTEFDCliDTEF : public TRUDaTEFDClass {
 public:
#ifdef _WIN32
  // The default file name depends on the platform at compile time; NomeBiblioteca starts from it
  // and can be changed per instance.
  static constexpr const char* kNomeBiblioteca = "DPOSDRV.DLL";
#else
  static constexpr const char* kNomeBiblioteca = "libDPOSDRV.so";
#endif
  explicit TRUDaTEFDCliDTEF(TRUDaTEFD& owner);
  std::string NomeBiblioteca = kNomeBiblioteca;
  std::string PathDLL;
  std::string NumeroTerminal;
  // The handler answers through its two reference parameters: the chosen item, or the request to
  // go back to the menu.
  std::function<void(const std::string& titulo, const std::vector<std::string>& opcoes, int& itemSelecionado,
                     bool& voltarMenu)>
      OnExibeMenu;
  std::function<void(int& itemSelecionado)> OnObtemInformacao;
  // Returns the live list by reference, so a caller that edits it changes the driver's own state.
  std::vector<std::string>& Respostas() { return respostas_; }

  // The response lines built from a receipt and the two logs of the last transaction.
  static std::vector<std::string> LinhasResposta(const std::string& controle, const std::vector<std::string>& recibo,
                                                 const std::string& log, const std::string& logEstendido);

  bool ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) override;
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  // Deliberately empty: calling it on this driver does nothing and raises no error.
  void VerificaAtivo() override {}
  bool ADM() override;
  bool CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           int moeda) override;
  bool CHQ(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           const std::string& cmc7, char tipoPessoa, const std::string& documentoPessoa, const rtl::Date& dataCheque,
           const std::string& banco, const std::string& agencia, const std::string& agenciaDC,
           const std::string& conta, const std::string& contaDC, const std::string& cheque,
           const std::string& chequeDC, const std::string& compensacao) override;
  using TRUDaTEFDClass::NCN;
  // The using line above keeps the base overloads visible, which this override would otherwise
  // hide.
  void NCN(const std::string&, const std::string&, const std::string&, rtl::Decimal, const std::string&) override;
  using TRUDaTEFDClass::CNF;
  void CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
           const std::string& documentoVinculado) override;
  using TRUDaTEFDClass::CNC;
  bool CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime&, rtl::Decimal,
           const std::string&) override;

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDCliDTEF"; }

 private:
  int executarTransacao(int tipo, const std::string& operacao, rtl::Decimal valor, std::string documento);
  void confirmar(const std::string& rede, bool confirma, const std::string& nsu, const std::string& documento);
  // Takes the function by name and returns its 32-bit status.
  std::int32_t chama(const char* nome);
  void* funcao(const char* nome) const;
  std::string log(bool estendido);

  TRUDaTEFBiblioteca lib_;
  // Pairs a function name with its untyped address; a caller must cast the address to the exact
  // signature before calling it.
  std::vector<std::pair<std::string, void*>> funcoes_;
  std::vector<std::string> respostas_;
  std::string documentosProcessados_;
};

}  // namespace tef
