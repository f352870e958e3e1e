#pragma once
// The cancelled fiscal documents of one kind (property `pDF`: "NF-E", "NFC-E", "CF-E" or
// "MDF-E"; the opener sets the caption): the list, and from the grid's menu the reprint
// stamped as cancelled, the XML or PDF export and the key copied to the clipboard.
#include <QDialog>
#include <functional>

#include "fiscalscreens/CanceladaFiscal.h"

class QMenu;
class QTableWidget;
namespace db {
class Connection;
}

class TF_NFeCancelada : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NFeCancelada(db::Connection& conn, QWidget* parent = nullptr);

  QTableWidget* DBGrid1;
  QMenu* PopupMenu1;

  // The file the user picks in the save dialog (title, proposed name, filter); empty:
  // cancelled. The save dialog by default; tests give their own.
  std::function<QString(const QString&, const QString&, const QString&)> escolheArquivo;
  // Puts a text on the clipboard.
  std::function<void(const QString&)> copia;

  void Consulta();
  void Reimprimir();
  void ExportaXML();
  void ExportaPDF();
  void CopiaChave();
  const std::vector<configfiscal::Cancelada>& Linhas() const { return linhas_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  const configfiscal::Cancelada* selecionada() const;
  std::string tipo() const;
  // Prints (to the printer, or to `pdf`) the selected document stamped as cancelled.
  bool imprime(const configfiscal::Cancelada& k, const std::string& pdf);
  db::Connection& conn_;
  std::vector<configfiscal::Cancelada> linhas_;
  bool carregado_ = false;
};
