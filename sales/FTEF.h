#pragma once
// TF_TEF "Operação TEF": runs one card operation through the card payment framework —
// "VENDA" (a payment line of a sale), "CANCELAMENTO" (the reversal of an earlier card
// payment) or "ADM" (the payment manager's administrative functions) — shows the
// framework's messages, prints the card receipts on the receipt printer set in TEF.ini
// and keeps the operation in Venda.ini (both in the work folder).
//
// A card payment counts as paid (Pago()) only once it is approved for the whole amount
// and its card receivables and the payment line's TEF flag are committed; an approval
// below the amount is undone through the framework, the operator shown both amounts.
// Errors of the operation go to the screen's own log memo; the screen installs no
// application-wide handler.
#include <QDialog>

#include <memory>
#include <string>

#include "platform/db/db.h"
#include "platform/devices/escpos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "sales/RegistroTEF.h"
#include "sales/VendaClass.h"
#include "tef/RUDaTEFD.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace vendas {

enum class TTipoBotaoOperacao { bopNaoExibir, bopCancelarVenda, bopLiberarCaixa, bopCancelarEsperaTEF };

// TEF.ini, read once when the screen is created.
struct ConfiguracaoTEF {
  int Modelo = 1;
  std::string Porta;
  devices::PaginaCodigo PaginaDeCodigo = devices::PaginaCodigo::pc850;
  std::string ParamsString;
  int Colunas = 40, EspacoLinhas = 0, LinhasEntreCupons = 0;
  tef::TRUDaTEFDTipo GP = tef::TRUDaTEFDTipo::gpNenhum;
  std::string Log;
  int MaxCartoes = 5;
  rtl::Decimal TrocoMaximo;
  bool ImprimirViaReduzida = false, MultiplosCartoes = true, ConfirmarAntesComprovantes = true;
  int QRCode = 0;
  bool SuportaDesconto = true, SuportaSaque = true, SuportaReajusteValor = true;
  std::string RazaoSocial, Registro = "123456", Nome, Versao;
};
// Reads the file; a missing key takes its default, numbers are read in either spelling.
ConfiguracaoTEF LeConfiguracaoTEF(const std::filesystem::path& arquivo, const std::string& razaoSocialPadrao,
                                  const std::string& nomePadrao);

class TF_TEF : public QDialog {
 public:
  explicit TF_TEF(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_TEF() override;

  // Set by the opener before showing the screen.
  std::string Operacao, Provedor, CodigoOperacao, ModalidadeFinan, QtdParcelas, PwOper;
  rtl::Decimal AValor;
  DadosPagamentoTEF Pagamento;
  std::string NumDoc, NumAut;
  rtl::DateTime Data;

  // Results the opener reads after the screen closes.
  bool Pago() const { return pago_; }
  bool Extorno() const { return extorno_; }

  tef::TRUDaTEFD& RUDaTEFD1() { return tef_; }
  TVenda& Venda() { return *venda_; }
  const ConfiguracaoTEF& Configuracao() const { return cfg_; }
  std::filesystem::path NomeArquivoConfiguracao() const;
  std::string Log() const;
  std::string Impressao() const;
  TStatusVenda StatusVenda() const { return venda_->Status; }
  void SetStatusVenda(TStatusVenda s);

  // The start of the operation (the timer calls it a second after the screen is shown).
  void IniciarOperacao();
  void AdicionarLinhaLog(const std::string& texto);
  void AdicionarLinhaImpressao(const std::string& texto);
  void MensagemTEF(const std::string* operador, const std::string* cliente);
  void TratarExcecao(const std::exception& e);

 protected:
  // The console shares the screen's framework, printer, log and handlers.
  TF_TEF(db::Connection& conn, QWidget* parent, bool console);
  void keyPressEvent(QKeyEvent* e) override;
  virtual void FecharCupom() { RegistraTransacaoTEF(); }
  virtual void StatusMudou(TStatusVenda) {}
  // A payment taken, adjusted by the approval's cash-back, discount and value difference.
  TPagamento& AnotaPagamento(const std::string& codigo, rtl::Decimal valor, bool transacao);
  QVBoxLayout* esquerda_;

  void LerConfiguracao();
  void Ativar();
  void AtivarPosPrinter();
  void ConfigurarTEF();
  void IrParaOperacaoTEF();
  void IniciarVenda();
  void CancelarVenda();
  void EfetuarPagamento(const std::string& codigo, rtl::Decimal valor);
  void RegistraTransacaoTEF();
  void btOperacaoClick();
  void ligaEventos();
  void fechar();

  db::Connection& conn_;
  const bool console_;
  tef::TRUDaTEFD tef_;
  std::unique_ptr<TVenda> venda_;
  ConfiguracaoTEF cfg_;
  TTipoBotaoOperacao tipoBotao_ = TTipoBotaoOperacao::bopCancelarEsperaTEF;
  bool cancelar_ = false;
  int ultimoTempo_ = 0;
  int testePayGo_ = 0;
  std::string indicePagto_;
  bool impressoraAtiva_ = false;
  bool pago_ = false, extorno_ = false;
  // On the payment screen (not the console) the operator's cancel also closes it, at once
  // when no operation is under way, else as soon as the framework hands the operation back.
  bool emOperacao_ = false, fecharAoTerminar_ = false;

  QPlainTextEdit* mLog_;
  QPlainTextEdit* mImpressao_;
  QWidget* pMensagens_;
  QWidget* pOperador_;
  QWidget* pCliente_;
  QLabel* lOperador_;
  QLabel* lCliente_;
  QPushButton* btOperacao_;
  QTimer* timer_;
};

}  // namespace vendas
