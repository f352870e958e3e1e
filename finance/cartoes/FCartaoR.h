#pragma once
// TF_CartaoR, "Lancamento de Cartão Recebido": the card receivables on the registry
// template. The list by status, date basis, period and quick search, painted by forecast;
// the entry page with its credited box; the actions "Recebido", "Antecipação",
// "Conferido", "Altera Taxa" and "Alt. Previsão"; the acquirer statement imports of the
// menu "Adquirência"; the printed list.
#include <functional>
#include <string>

#include "finance/cartoes/CartaoR.h"
#include "finance/cartoes/Extrato.h"
#include "platform/rtl/datetime.h"
#include "screens/CadastroPadrao.h"

class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

class TF_CartaoR : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_CartaoR(db::Connection& conn, QWidget* parent = nullptr);

  // List page.
  QComboBox* ComboBoxPeriodo;
  QLineEdit* EditDia;
  QRadioButton *RGConcretizadoA, *RGConcretizadoR, *RGConcretizadoT, *RGDataL, *RGDataP;
  // Entry page.
  QComboBox *DbCliente, *EditDoc, *DbVendedor, *DbTipoPagamento;
  QLineEdit *EditNumero, *EditNumDoc, *EditNumAut, *EditNumParcela, *EditQtdParcela, *EditValorBruto, *EditTaxa,
      *EditValorLiquido;
  QDateEdit *EditData, *EditDataPrev, *EditDataRealizada;
  QCheckBox* CheckBoxQuitacao;
  QLabel *LabelRecebido, *LabelOrigem;
  QPlainTextEdit* MemoIC;
  QTreeWidget* ListViewItems;
  // Actions.
  QPushButton *BotaoRecebido, *BotaoEfetuaAntec, *BotaoConferido, *BotaoAlteraTaxa, *BotaoAlteraPrevisao;
  QMenu* Adquirencia;
  QAction *Arquivonopago1, *Arquivopagamentorealizado1, *ArquivoExtratopersonalizadovendasrealizadas1,
      *ArquivoExtratopersonalizadopagamentoconcretizados1;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // The statement file chosen (OpenDialog1); empty when cancelled. Tests replace it.
  std::function<std::string()> escolheArquivo;
  // Shows the customer lookup that F1 opens on the customer box (modal); tests replace it.
  std::function<void(QDialog&)> mostraConsultaCliente = [](QDialog& d) { d.exec(); };

  void Recebido();
  void Antecipacao();
  void Conferido();
  void AlteraTaxa();
  void AlteraPrevisao();
  void Importa(cartoes::Extrato e);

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
  std::string tabela() const override { return "tcartaor"; }
  std::string tipoBloqueio() const override { return "CartaoR"; }
  std::string formulario() const override { return "TF_CartaoR"; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  void abreListas();
  bool carrega(std::int64_t controle);
  void carregaVendas(std::int64_t cliente);
  void valorSaiu(QLineEdit* campo);
  void quitacaoClicada(bool marcada);
  void periodoEscolhido();
  // The selected row after the access check, the lock test and (with `aberto`) the open
  // test; 0 when refused.
  std::int64_t selecionadoLivre(const char* funcao, bool aberto);
  void selecionaControle(std::int64_t controle);
  cartoes::OpcoesCaixa caixa_;
  std::string creditadoGravado_;
  bool carregando_ = false;
};
