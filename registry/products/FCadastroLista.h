#pragma once
// The small lists products point to: groups (TF_Grupo, "Cadastro de Grupo"), brands
// (TF_Marca, "Cadastro de Marca") and tyre sizes (TF_Medida, "Cadastro de Medida").
// Each window edits its table in place: the edit page is always ready for a new row
// (or the row whose key is typed or picked from the list), "&Gravar" writes it and
// "Excluir" deletes it, each in one transaction with its queue for the branches.
#include <QByteArray>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace db {
class Connection;
}

class TF_CadastroLista : public QDialog {
  Q_OBJECT
 public:
  struct Tipo {
    const char* classe;  // "TF_Grupo"
    const char* titulo;  // "Cadastro de Grupo"
    const char* tabela;  // "tgrupo"
    const char* coluna;  // "Grupo"
    int tamanho;         // of the name
    const char* vazio;   // "O Grupo tem ser preenchido"
    const char* extra;   // "Tempo" / "Site" / nullptr
    const char* editExtra;
  };
  static const Tipo kGrupo, kMarca, kMedida;

  TF_CadastroLista(db::Connection& conn, const Tipo& tipo, QWidget* parent = nullptr);

  QLineEdit* EditControle;
  QLineEdit* EditNome;   // EditGrupo, EditMarca or EditMedida
  QLineEdit* EditExtra;  // EditHora (groups), EditSite (brands), or null
  QPushButton *BitBtn1, *BitBtn2, *BitBtn4, *BitBtn3;
  QStackedWidget* PageControl1;
  QLabel* Image1;                          // groups and brands: the picture
  QPushButton *SpeedButton1, *SpeedButton3;  // load, remove the picture
  QMenu* Outros;                           // groups: the list colouring
  QAction *Pintaramarelo1, *Pintarvermelho1, *Pintarquantidades1;
  // The file the picture button loads (a file dialog by default); tests set it.
  std::function<QString()> escolheArquivo;
  QWidget *Cadastro, *Consulta;
  QTableWidget* DBGrid1;

  void Gravar();
  void Cancelar();
  void Excluir();
  // The row shown for editing (0: a new row).
  std::int64_t editando() const { return editando_; }
  void editaRegistro(std::int64_t controle);

 private:
  void novo();
  void lista();
  void pinta();
  void mostraFoto();
  QByteArray foto_;
  bool fotoModificada_ = false;
  int regra_ = 0;  // 0 none, 1 yellow, 2 red, 3 left out of the quantity report
  std::string listas_[4];
  db::Connection& conn_;
  const Tipo& tipo_;
  std::int64_t editando_ = 0;
};
