#pragma once
// The small lists products point to: groups (TF_Grupo, "Cadastro de Grupo"), brands
// (TF_Marca, "Cadastro de Marca") and tyre sizes (TF_Medida, "Cadastro de Medida").
// Each window edits its table in place: the edit page is always ready for a new row
// (or the row whose key is typed or picked from the list), "&Gravar" writes it and
// "Excluir" deletes it, each in one transaction with its queue for the branches.
#include <QDialog>
#include <cstdint>
#include <string>

class QLineEdit;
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
  db::Connection& conn_;
  const Tipo& tipo_;
  std::int64_t editando_ = 0;
};
