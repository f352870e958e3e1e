#pragma once
// TF_Vend, the salesperson registry ("Cadastro de Vendedores"): the staff person screen
// on tvend with the goal panel of eleven figures (mailed as a follow-up report) in the
// mode "Analise de Metas", and otherwise the latest sales, counter sales and
// complementary notes of the salesperson.
#include <QDialog>
#include <QTreeWidget>
#include <functional>

#include "registry/staff/FCadastroPessoa.h"

class TF_Vend : public equipe::CadastroPessoa {
  Q_OBJECT
 public:
  explicit TF_Vend(db::Connection& conn, QWidget* parent = nullptr);

  QTreeWidget* ListViewMeta;
  QAction* Enviarporemail1;
  // The company name the mailed report starts with (the company record by default).
  std::string empresa;

  // The mailed report of the panel as shown.
  std::vector<std::string> MensagemEmail() const;
  // "Enviar por e-mail" of the goal panel: the shared e-mail dialog filled with the report.
  void Enviarporemail1Click();
  // Shows the filled e-mail dialog modally (replaceable by a test).
  std::function<void(QDialog&)> mostraEnvioEmail = [](QDialog& d) { d.exec(); };

 protected:
  void preencheInferior() override;
  // The goal panel (and its e-mail item) follows the active box; the documents stay.
  void habilitaExtras(bool habilitado) override { ListViewMeta->setEnabled(habilitado); }

 private:
  void documentos();
};
