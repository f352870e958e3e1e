#pragma once
// The register variant of the registry template, shared by the open-item registers
// (supplier credits and warranty claims, vouchers, mix-ups): the status (open, settled,
// all) and date (issue, due) choices and the period of the list, the due-date colours,
// settling one or every listed row and moving their due dates, the settlement box of the
// edit page, and the printed list with its filter line and the sum of the totals. A
// register adds its list, its fields and its checks.
#include <optional>
#include <string>
#include <vector>

#include "sales/credits/ListaRegistro.h"
#include "sales/credits/Quitacao.h"
#include "screens/CadastroPadrao.h"

class QRadioButton;

class CadastroRegistro : public CadastroPadrao {
  Q_OBJECT
 public:
  QMenu* Cadastros;  // the register's shortcuts to other registries
  QComboBox* ComboBoxPeriodo;
  QLineEdit* EditDia;
  QRadioButton *RGStatusA, *RGStatusQ, *RGStatusT;
  QRadioButton *RGDataL, *RGDataV;
  QPushButton *BotaoQuitar, *BotaoQuitarTudo, *BotaoAlteraPrevisao, *BotaoAlteraPrevisaoTudo;
  // The settlement of the record on the edit page.
  QCheckBox* CheckBoxQuitacao;
  QLabel* Label21;
  QDateEdit* EditDataQuitacao;

  creditos::FiltroRegistro filtro() const;

 protected:
  CadastroRegistro(db::Connection& conn, const QString& titulo, const QStringList& campos, QWidget* parent);

  // The register's table, its list statement and its searchable columns.
  virtual creditos::DefinicaoLista definicao() const = 0;
  // The grid: titles and fields, the hidden key first ("Controle"); the money fields are
  // shown "1.234,56".
  struct ColunaGrade {
    const char* titulo;
    const char* campo;
    bool dinheiro = false;
  };
  virtual std::vector<ColunaGrade> colunasGrade() const = 0;
  // The grid column that takes the width left (by default the last).
  virtual int colunaLivre() const { return static_cast<int>(colunasGrade().size()) - 1; }
  // What the messages call a row: "Credito a Receber" in "Este Lacamento de Credito a
  // Receber esta sendo alterado por outro usuario.".
  virtual std::string registro() const = 0;

  // The colour of a list row; by default the due-date colours.
  virtual std::optional<creditos::Cor> corLinha(const db::Row& linha) const;
  // Settling one row also before its issue date.
  virtual bool quitaAntesDaEmissao() const { return false; }
  // Written with a settlement, in its transaction.
  virtual creditos::Depois aposQuitar() { return {}; }

  void Consulta() override;
  void trataBotoesProprios() override;
  int minimoBusca() const override { return 3; }
  void showEvent(QShowEvent* e) override;

  // The refusal of a row another user alters or deletes (the register's words); true when free.
  bool livre(std::int64_t controle);
  // The settlement box as the record has it (or unticked and hidden), the screen's own
  // change, not the user's click.
  void mostraQuitacao(const std::optional<rtl::Date>& quitacao);
  // The date the box shows when ticked, nothing when unticked.
  std::optional<rtl::Date> quitacaoMarcada() const;
  // The list print: the register's report and title, the filter line, every listed row
  // and the sum of `Total` (the column titled "Total").
  void imprimeLista(const std::string& relatorio, const std::string& titulo);

 private:
  void quita(creditos::Coluna coluna, bool todos);
  void periodoEscolhido();
  void cliqueQuitacao(bool marcado);
};

// A date of the edit page and back.
QDate ParaQDate(const rtl::Date& d);
rtl::Date DeQDate(const QDate& d);
