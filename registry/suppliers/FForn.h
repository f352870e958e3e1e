#pragma once
// TF_Forn, the supplier registry ("Cadastro de Fornecedores"): the person screen on tforn
// without a user tie, whose edit page lists the supplier's latest purchases and
// complementary notes, and whose menu "Outros" starts a new supplier from the issuer of
// an NF-e file.
#include <functional>

#include "registry/staff/FCadastroPessoa.h"

class TF_Forn : public equipe::CadastroPessoa {
  Q_OBJECT
 public:
  explicit TF_Forn(db::Connection& conn, QWidget* parent = nullptr);

  QAction* InserirpeloXMLdaNFe1;
  // The file the command reads: the open dialog by default; tests answer it.
  std::function<QString()> escolheArquivo;

  // "Inserir fornecedor pelo XML da NF-e" with `arquivo` chosen.
  void InserirpeloXMLdaNFe(const QString& arquivo);

 protected:
  void preencheInferior() override;
};
