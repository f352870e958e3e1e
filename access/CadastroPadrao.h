#pragma once
// The registry screen pattern shared by the user and role registries: a list page with
// its quick filter and grid, an edit page, the tool-bar buttons shown by state, the
// status panel, the menu "Outros" / "Efetuar desbloqueio" and the keys.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "access/Listagem.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace db {
class Connection;
class Result;
}  // namespace db

class CadastroPadrao : public QDialog {
  Q_OBJECT
 public:
  QLabel* PanelStatus;
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoVisualizar, *BotaoImprimir, *BotaoExportar,
      *BotaoSalvar, *BotaoCancelar, *BotaoSair;
  QAction* EfetuarDesbloqueio;
  QStackedWidget* PageControl;
  QWidget* PaginaGrid;
  QWidget* PaginaEdits;
  QFrame* PanelPrincipal;
  QComboBox* ComboBoxCampos;
  QLineEdit* EditCriterioRapido;
  QPushButton* BotaoConsultar;
  QLabel* LabelRegistros;
  QTableWidget* DBGrid1;

  const std::string& Estado() const { return estado_; }

 protected:
  CadastroPadrao(db::Connection& conn, const QString& titulo, const QStringList& campos, QWidget* parent);

  // The list query for the filter field and text; fills the grid with `preencheGrade`.
  virtual void Consulta() = 0;
  virtual void Inserir() = 0;
  virtual void Alterar() = 0;
  virtual void Excluir() = 0;
  virtual void Visualizar() = 0;
  virtual void Salvar() = 0;
  virtual void Cancelar() = 0;
  virtual void Imprimir() = 0;
  virtual void Exportar() = 0;
  virtual std::string tabela() const = 0;
  // The document kind of the edit locks (lib/Bloqueio.h); the table unless a screen says otherwise.
  virtual std::string tipoBloqueio() const { return tabela(); }
  // Empties the edit page.
  virtual void limpaEdicao() = 0;

  void setEstado(const std::string& estado);
  // Runs the query, shows the count and refreshes the buttons; a failure is shown.
  void consultar();
  // Grid columns are `titulos`; `campos` the result's fields in the same order. Rows whose
  // `Ativo` is "N" are painted grey.
  void preencheGrade(const db::Result& r, const std::vector<std::string>& titulos,
                     const std::vector<std::string>& campos);
  // Controle of the grid's current row (0 when the grid is empty).
  std::int64_t selecionado() const;
  // Back to the list: state "Navegando", list page, optionally an empty filter, query,
  // focus on the filter.
  void voltaLista(bool limpaFiltro);
  // The grid (or, on the edit page, the shown record) as a list for print or export.
  acesso::Listagem listagemDaGrade(bool soAtual) const;
  // Enables or disables every control of the edit panel except `exceto`.
  void habilitaPainel(bool habilitado, QWidget* exceto);
  // Pattern of the filter text ("%" + text + "%").
  std::string padrao() const;

  // The grid's current row belongs to the support user "VORLEN": warns "Este registro é
  // exclusivo da Vorlen." and refreshes the list.
  bool exclusivoVorlen();
  // The checks before altering or deleting: the record still exists (otherwise a warning
  // and the list refreshed) and no other user holds its lock (the lock's warning).
  bool podeMexer(std::int64_t controle);
  // The record still exists; otherwise a warning and the list refreshed.
  bool registroExiste(std::int64_t controle);
  // Alter, delete and view up to the edit page: `verifica` (false stops), state `estado`,
  // the record loaded by `carrega` and, unless `tipo` is null, the lock `tipo` ("A" or
  // "E") taken; when the record or the lock is missing back to the list with an empty
  // filter, on an exception (shown as `operacao`) back to the list. Then the edit page,
  // its panel enabled as `editavel`.
  bool abreRegistro(std::int64_t controle, const std::string& estado, const char* tipo, const std::string& operacao,
                    bool editavel, const std::function<bool()>& verifica, const std::function<bool()>& carrega);
  // The end of a delete: when `confirmado`, `apaga` runs ("Parabens registro excluido com
  // sucesso."; a failure shows `falha` and releases the lock quietly), otherwise the lock
  // is released (a failure shown as `liberar`). Then the page emptied, back to the list
  // with an empty filter.
  void concluiExclusao(std::int64_t controle, bool confirmado, const std::function<void()>& apaga, const char* falha,
                       const std::string& liberar);
  // Releases this workstation's lock on `controle`; a failure is shown as `operacao`.
  void liberaBloqueio(std::int64_t controle, const std::string& operacao);
  // An alteration not confirmed: the lock released, the page emptied, back to the list
  // with an empty filter.
  void desisteDaAlteracao(std::int64_t controle, const std::string& liberar);
  // After a successful save: the success message (an insert also empties the filter, an
  // alteration first releases the lock of `controle`), the page emptied, back to the list.
  void salvo(bool inserindo, std::int64_t controle, const std::string& liberar);
  // Cancel: the lock of `controle` released when altering or deleting, the page emptied,
  // back to the list.
  void cancela(std::int64_t controle, const std::string& liberar);
  // An empty grid shows `mensagem` (an error) and, with `reconsulta`, runs the query.
  bool gradeVazia(const char* mensagem, bool reconsulta);
  // What printing lists: nothing on an empty grid ("Selecione o registro que deseja
  // imprimir."); on the list page the query is run again first, under a wait box; on the
  // edit page only the shown record.
  std::optional<acesso::Listagem> listagemParaImprimir();
  // Exports the grid (on the edit page the shown record) as report `relatorio`; an empty
  // grid shows "Selecione o registro que deseja exportar." and, with `reconsulta`, runs
  // the query.
  void exporta(const std::string& relatorio, bool reconsulta);

  db::Connection& conn_;

 private:
  std::string estado_;
};
