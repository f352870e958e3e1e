#pragma once
// The filter window of every sales report ("TF_RVenda…Periodo"): the period, the margin
// level the role allows, the subject (salesperson, mechanic, customer, product, group,
// plate or payment type) and the buttons that preview the report and export its rows.
// Which report it runs is its `DefRelatorio` (RelatorioVenda.h).
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/relatorios/RelatorioVenda.h"

namespace db {
class Connection;
}
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace relvenda {

// Shows a laid-out report: modal or beside the filter window. Tests install their own.
std::function<void(report::Document doc, bool modal, QWidget* parent)>& MostraRelatorio();
// Opens a written spreadsheet with the workstation's program. Tests install their own.
std::function<void(const std::string& arquivo)>& AbrePlanilha();

class TF_RVendaPeriodo : public QDialog {
  Q_OBJECT
 public:
  TF_RVendaPeriodo(db::Connection& conn, const DefRelatorio& def, QWidget* parent = nullptr);
  ~TF_RVendaPeriodo() override;

  QLabel* Panel1;
  QComboBox* DBLookupComboBox1 = nullptr;  // salesperson, mechanic, product, group, payment type
  QComboBox* DBVeiculo = nullptr;          // plates
  QComboBox* CbCliente = nullptr;          // customers, searched as the name is typed
  QDateEdit *EditDataInicial, *EditDataFinal;
  QTimeEdit *EditHoraInicial = nullptr, *EditHoraFinal = nullptr;
  QGroupBox* RGMargem;
  QRadioButton* RGMargemItem[3];
  QPushButton *BotaoVisualizar, *BotaoCancelar, *BotaoExportar = nullptr;

  // The three grants, read when the window is created.
  bool Completo = false, Simples = false, Basico = false;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  const DefRelatorio& definicao() const { return def_; }
  int nivelEscolhido() const;  // -1: none
  std::int64_t clienteEscolhido() const { return cliente_; }
  // The customers of the last finished search (the newest one typed).
  int clientesListados() const;

  void Visualizar();
  void Exportar();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void margemClicada(int indice);
  void restringeAoUsuario();
  bool validaAssunto();
  std::optional<Filtro> filtro();
  void buscaClientes(const QString& texto);
  void localizaCliente();
  void consultaCliente();

  db::Connection& conn_;
  const DefRelatorio& def_;
  bool mostrada_ = false;
  std::int64_t cliente_ = 0;
  std::shared_ptr<int> buscaAtual_;  // the number of the newest customer search
  int listados_ = 0;
};

}  // namespace relvenda
