#pragma once
// The registry screen pattern shared by the user and role registries: a list page with
// its quick filter and grid, an edit page, the tool-bar buttons shown by state, the
// status panel, the menu "Outros" / "Efetuar desbloqueio" and the keys.
#include <QDialog>
#include <cstdint>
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

  db::Connection& conn_;

 private:
  std::string estado_;
};
