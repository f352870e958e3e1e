#pragma once
// TF_Caixa, "Lancamento de Caixa": the cash book on the registry template. It lists the
// entries by cycle status, quick search and period; enters, alters and deletes hand-made
// entries (with the employee voucher of a debit on a voucher account); reopens the
// previous cycle and reprints a closed cycle's closing. Entries of a closed cycle and
// entries a payment line wrote stay as they are.
#include <functional>

#include "platform/rtl/datetime.h"
#include "screens/CadastroPadrao.h"
#include "sales/LancamentoCaixa.h"

class QDateEdit;
class QRadioButton;

class TF_Caixa : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Caixa(db::Connection& conn, QWidget* parent = nullptr);

  // List page.
  QRadioButton *RGStatusA, *RGStatusF, *RGStatusT;
  QComboBox* ComboBoxPeriodo;
  QLineEdit* EditDia;
  // Edit page.
  QComboBox *DBLookupComboBoxConta, *ComboBoxDocumento, *ComboBoxDocOrigem;
  QLineEdit *EditNumero, *EditValor, *EditNumOrigem, *EditHistorico;
  QDateEdit* DateTimePickerData;
  // Menus.
  QAction *CadastroConta, *ReabrirCaixaAnterior, *ReimprimirFechamento;
  // The clock of the entry's hour and the voucher's month; tests set it.
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  vendas::FiltroCaixa Filtro() const;
  void Reabre();
  void Reimprime();

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tcaixa"; }
  std::string tipoBloqueio() const override { return "Caixa"; }
  std::string formulario() const override { return "TF_Caixa"; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  void abreContas();
  bool carrega(std::int64_t controle);
  bool fixo(std::int64_t controle);
  void periodoEscolhido();
  void saiDaOrigem();
  void saiDoValor();
  void pintaLinhas(const db::Result& r);
  bool pintaAvulsa_ = false;
  bool mostrado_ = false;
};
