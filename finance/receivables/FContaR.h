#pragma once
// TF_ContaR, "Lancamento de Contas a Receber": the receivables on the registry template.
// The list by quick search, status, date kind, period and the recurring filter, painted
// by situation; the edit page with its arithmetic, origin checks and settlement box;
// settle one or all, interest, write-off and its undo, due and launch date changes; the
// printed list and the payment booklet.
#include <functional>
#include <memory>

#include "finance/receivables/ContaR.h"
#include "finance/receivables/ListaContaR.h"
#include "finance/contas/CamposConta.h"
#include "platform/rtl/datetime.h"
#include "screens/CadastroPadrao.h"

namespace boletos {
struct AmbienteBoleto;
}
class QDateEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;

class TF_ContaR : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_ContaR(db::Connection& conn, QWidget* parent = nullptr);

  // List page.
  QComboBox* ComboBoxPeriodo;
  QLineEdit* EditDia;
  QRadioButton *RGStatusA, *RGStatusQ, *RGStatusB, *RGStatusT, *RGDataL, *RGDataV;
  // Edit page.
  QComboBox *DbCliente, *DbTipoPagamento, *DbConvenioBancario, *EditDocOrigem;
  QLineEdit *EditDoc, *EditNumero, *EditNossoNumero, *EditNumOrigem, *EditNumParcela, *EditQtdParcela, *EditValor,
      *EditCredito, *EditJurosP, *EditJurosV, *EditTotal;
  QDateEdit *EditData, *EditDataVencimento, *EditDataQuitacao;
  QCheckBox* CheckBoxQuitacao;
  QPlainTextEdit* MemoIC;
  QTableWidget* GridHistorico;  // the customer's last sales and counter sales
  // Operations.
  QPushButton *BotaoQuitar, *BotaoQuitarTudo, *BotaoAplicaJuros, *BotaoAltVencimento, *BotaoAltVencimentoTudo,
      *BotaoGerarCarne, *BotaoBoleto;
  QAction *EfetuarBaixa, *DesfazerBaixa, *AlterarData, *RecorrenteTodos, *RecorrenteSim, *RecorrenteNao,
      *LerArquivoRetorno, *ConsultarRetornoOnLine, *FormatoPDF, *FormatoHTML, *RegistrarBoletoOnLine, *Registrar,
      *Baixar, *ReenviarCobranca, *CopiarNossoNumero;
  QMenu *MenuExportar, *MenuGerenciarArquivos, *MenuCobranca;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // The bank instruction a settlement or write-off asks for: the one-title remittance.
  receber::InstrucaoBanco instrucaoBanco = [this](std::int64_t k, receber::Instrucao i) {
    RemessaTitulo(k, i == receber::Instrucao::Baixar);
  };
  // Adjusts the slip environment before each slip operation (tests replace the print).
  std::function<void(boletos::AmbienteBoleto&)> ajustaBoleto;

  void Quitar();
  void QuitarTudo();
  void AplicaJuros();
  void AltVencimento();
  void AltVencimentoTudo();
  void AltData();
  void Baixa(bool desfaz);
  void GerarCarne();
  void Recorrente(const std::string& clausula);
  // The bank's answers for the selected receivable's agreement: a return file chosen by
  // the user (`arquivo` in tests), or the online query.
  void LerRetorno(const std::string& arquivo = {});
  void ConsultarOnLine();
  // The selected receivable's slip: issue or reprint, export to `arquivo` (asked when
  // empty), the one-title remittance of receivable `k` that registers or writes off its
  // title (each with the access right of its menu item), the charge re-send.
  void EmitirBoleto();
  void ExportarBoleto(bool html, const std::string& arquivo = {});
  void RemessaTitulo(std::int64_t k, bool baixar);
  void Reenviar();
  // The folder of the online query logs ("Boleto" under the install folder).
  std::string pastaBoleto;
  receber::FiltroContaR filtro() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tcontasr"; }
  std::string tipoBloqueio() const override { return "ContaR"; }
  std::string formulario() const override { return "TF_ContaR"; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  void abreListas();
  // The customer box: the first customers whose name starts with the text typed (active
  // ones, by name), the text kept as typed; or the one customer of a loaded receivable.
  static constexpr int kClientesNaCaixa = 50;
  void completaClientes(const QString& texto);
  void mostraCliente(const db::Field& cliente);
  std::unique_ptr<boletos::AmbienteBoleto> ambienteBoleto();
  std::string nossoNumeroSelecionado() const;
  void reconsulta(std::int64_t k);  // the list again, the row `k` selected
  bool carrega(std::int64_t controle);
  bool origemRecusada(std::int64_t controle);
  void origemEscolhida();
  contas::CamposParcela camposParcela() const;
  void valorSaiu(QLineEdit* campo);
  void quitacaoClicada(bool marcada);
  std::int64_t selecionadoLivre(const char* funcao, bool recusaQuitado, const char* quitado);
  void periodoEscolhido();
  void mostraHistorico(std::int64_t cliente);
  receber::OpcoesCaixa caixa_;
  bool pintaAvulsa_ = false;
  std::string recorrente_;
  std::string quitacaoGravada_;
};
