#pragma once
// TF_FrenteCaixa ("Frente de Caixa", instance F_FrenteCaixa): the counter sale rung up by
// keyboard alone on the document core. F8 starts a sale and F8 again finishes it; items by
// code, barcode, supplier code or name with "5*" before a code for a quantity, "-" before
// a code to take it out, Ctrl for the scale's weight; F1 customer, F2 product, F3 seller,
// F4 header, F6 observation, F9 drops the sale, Esc cancels or leaves; F10 alters and F12
// deletes a stored sale. The save and the deletion each run in one transaction through
// the core (sales/GravaVenda.h, sales/ExcluiVenda.h); then the payment entry, the
// summaries and the end-of-sale document on the choice panel (Enter receipt, Esc none).
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/DireitosCampos.h"
#include "sales/EntradaItens.h"
#include "sales/FrenteCaixa.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vendas::fiscal {
struct VendaFiscal;
}

class TF_FrenteCaixa : public vendas::EntradaItens {
  Q_OBJECT
 public:
  explicit TF_FrenteCaixa(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_FrenteCaixa() override;

  QLabel *LabelProduto, *LabelStatus, *LabelCliente, *LabelVendedor, *LabelSubTotal, *LabelDesconto, *LabelAcrescimo,
      *LabelTotalNota, *Image1;
  QLabel* Image2;  // the default picture, shown in Image1 for a product without a photo
  QPlainTextEdit *Cupom, *MemoIC, *MemoObs;
  QWidget *PanelPrincipal, *PanelEscolha;
  QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
  QPushButton *BotaoAlterar, *BotaoExcluir;
  QComboBox *CbCliente, *EditDoc, *DbVendedor, *DBVeiculo, *EditFrete, *DBTransportadora;
  QLineEdit *EditNumero, *EditKm, *EditValorST, *EditValorFrete, *EditValorSeguro, *EditValorDesconto, *EditOutrasDesp,
      *EditValorIPI, *EditVolume, *EditQtdFrete;
  QDateEdit* EditData;
  QTimer* Timer1;

  // Empty before the first sale, then "Navegando", "Inserindo", "Alterando", "Excluindo".
  QString Status;
  std::int64_t cliente = 0;
  // The installation type, read when the screen opens: "0" a shop without vehicles (no
  // plate and km, the receipt without the workshop captions, no durability prompt), "1" a
  // workshop.
  std::string TipoSistema = "1";
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // Modal dialogs and lookups (tests answer them).
  std::function<void(QDialog&)> mostraDialogo = [](QDialog& d) { d.exec(); };
  // The e-mail dialog of the sale's documents, filled, shown modally.
  std::function<void(QDialog&)> mostraEnvioEmail = [](QDialog& d) { d.exec(); };
  std::function<void(QDialog&)> mostraConsulta = [](QDialog& d) { d.exec(); };
  // The receipt: the report printed on a printer, the ESC/POS bytes sent to a destination
  // ("RAW:queue", a device file, "tcp:host:port"), the installed printers, the print
  // dialog (cancelled: nothing).
  std::function<void(const report::Document&, const std::string& impressora, int copias)> imprimeRelatorio;
  std::function<void(const std::string& destino, const std::string& bytes)> enviaImpressora;
  std::function<std::vector<std::string>()> impressorasInstaladas;
  std::function<std::optional<std::string>()> escolheImpressora;
  std::filesystem::path vorlenIni;  // empty: the program folder's
  // The scale's weight on a port at a speed, with a time-out in milliseconds; throws
  // when it cannot be read. Runs off the screen's thread.
  std::function<rtl::Decimal(const std::string& porta, int baud, int timeoutMs)> lePeso;

  void Inserir();
  void Sair();
  void Cancelav();
  void Alterar();
  void Excluir();
  void Salvar();
  void EditCodigoExit();
  // Enter on a code, as a bar-code reader sends it: the product is rung up at once with
  // the quantity given ("1", or "10*" typed before the code) and the code field waits for
  // the next one. A line that needs more (a joker, a refused quantity, a product picked in
  // the lookup) stays open with the focus on its quantity. Leaving the field otherwise
  // (Tab, a click) opens the line for its quantity, price and discounts.
  void CodigoLido();
  void GravarItem();
  void CalculaTotal();
  void CbClienteExit();
  void CbClienteBusca(const QString& texto);
  void DBVeiculoExit();
  void EditNumeroExit();
  void EditValorDescontoExit();
  void EditValorDescontoP();
  void ValorCabecalhoExit(QLineEdit* e);
  void AlternaCabecalho();
  void AlternaObservacao();
  void AbreConsultaProduto();
  void AbreConsultaCliente();
  void AbreConsultaVendedor();
  void LeBalanca();
  void Escolhe(vendas::DocumentoFinal d);
  // The sale's NFS-e step: issued, or a pending batch looked up again.
  void EmiteNFSe(const std::string& documento, const std::string& numero);
  // The e-mail of the sale's documents, offered after its NF-e or NFC-e.
  void Email(const vendas::fiscal::VendaFiscal& v);
  void ImpCupom();
  void Timer1Timer();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool teclaFormulario(QKeyEvent* e);
  bool teclaEscolha(int tecla);
  void prefixoQuantidade();
  // Leaving the quantity: beyond the counter's range it is refused (emptied, the focus kept
  // there), then the item entry's own checks.
  void saiQuantidade();
  // Entering the code field (also when a recording stopped there with the focus already in
  // it): a line still open under a typed code is dropped, the quantity back to "1".
  void entraCodigo();
  bool lido_ = false;  // the code being left was read with Enter
  // Alterar and Excluir act only with no sale open and no choice pending, whatever
  // starts them (their keys or their buttons).
  bool foraDeVenda() const;
  // The product's photo in Image1, or the default picture when it has none or it cannot
  // be read as a JPEG image. A joker's photo is read by its key.
  void mostraFoto(const std::optional<std::string>& jpeg);
  void mostraFoto(std::int64_t produto);
  void fotoPadrao();
  void removeItem(const std::string& texto);
  void limpaEdits();
  // The receipt tape shown as these lines.
  void mostraFita(const std::vector<std::string>& linhas);
  std::optional<std::vector<std::string>> fita_;  // the tape's lines as shown (nothing: read the tape)
  void mostraEdits(bool padroes);
  void escondeEdits();
  // The vehicles, sellers, carriers and mechanics a sale picks from, read again at each
  // sale only when their table changed since the last read (one statement asks).
  void abreQrys();
  std::array<std::string, 4> assinaturasListas_;  // each list's fingerprint as last read
  void carregaVeiculos();
  void carregaVendedores();
  void populaEdits(const std::string& documento, const std::string& numero);
  void vendedorDaCotacao();
  void recuperaUltimoRegistro();
  void clientePadrao();
  void selecionaVendedor(std::int64_t vendedor);
  std::int64_t vendedorSelecionado() const;
  // The logged-in user's seller (0: none), as the seller list of the sale read it.
  std::int64_t vendedorDoUsuario() const;
  bool acessoCompleto() const;
  // The rights of a sale, read in one statement as it starts (`acao`, starting or
  // altering one, with the payment's and the fields'); false, with its box, when `acao`
  // is refused.
  bool leDireitosVenda(const char* acao);
  vendas::DireitosDosCampos direitosCampos_;
  bool pagamentoPermitido_ = false;
  // The customer's name by its code, empty when there is none. The few reads of each sale
  // go straight to their row, without the column checks of the generic field reader,
  // each of which asks the server's catalogue.
  std::string nomeCliente(const std::string& controle) const;
  void completa(const std::string& documento, const std::string& numero, const std::vector<std::string>& tarefas);
  void terminaVenda();
  // The payment entry of the saved sale; false when it was cancelled.
  bool abrePagamento(const std::string& documento, const std::string& numero);
  // A cancelled payment: the sale stays stored unpaid and the screen goes back to it, as
  // the alteration of its number, so finishing again saves it and asks the payment again.
  void voltaParaVenda(const std::string& documento, const std::string& numero);
  void habilitaEntrada(bool sim);
  void iniciaImpressoras();

  // The settings a sale reads, read once when the screen opens (one statement): a setting
  // changed while the counter is open applies from the next time it is opened.
  std::string definicao(const char* chave) const;
  std::map<std::string, std::string> definicoes_;
  std::string imprimeSemPerguntar_;
  bool supermercado_ = false, permiteSemPagamento_ = false, confDurabilidade_ = false, visualizaMargem_ = false;
  std::string balancaTipo_;
  std::string numeroVenda_;  // the saved sale the document step works on
  std::vector<std::string> tarefasPendentes_;  // workers to start once the sale is done
  std::vector<std::int64_t> vendedores_, veiculos_, donoVeiculo_, modeloVeiculo_, transportadoras_, mecanicos_;
  std::vector<std::string> kmMediaDia_, obsVeiculo_, nomesMecanicos_;
  std::vector<std::int64_t> clientesBusca_;
  std::vector<std::string> nomesBusca_;
  std::vector<QWidget*> rotulos_;  // the captions shown and hidden with the sale controls
  QLabel *rotuloPlaca_ = nullptr, *rotuloKm_ = nullptr;  // the vehicle's captions in the header
  std::pair<int, std::int64_t> vendedorUsuario_{-1, 0};  // (user, seller) of the last seller list read
  std::map<std::int64_t, std::string> fornecedores_;  // each product's supplier code, for the tape
  vendas::EmpresaVenda empresa_;
};
