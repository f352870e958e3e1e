#include "registry/staff/CamposPessoa.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "access/TelaComum.h"

namespace equipe {

namespace {

QLineEdit* edit(QWidget* pai, const char* nome, int max, const char* filtro = nullptr) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  if (filtro) e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
  return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* dica) {
  auto* b = new QPushButton("...", pai);
  b->setObjectName(nome);
  b->setToolTip(dica);
  return b;
}

constexpr const char* kDigitos = "[0-9]*";

}  // namespace

void CamposPessoa::montaIdentificacao(QWidget* p, bool rgMaiusculo) {
  CheckBoxAtivo = new QCheckBox("Ativo", p);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditControle = edit(p, "EditControle", 11, kDigitos);
  EditCpfCnpj = edit(p, "EditCpfCnpj", 18, "[0-9./-]*");
  SBCpfCnpj = botao(p, "SBCpfCnpj", "Consulta o CNPJ ou CPF na base da Receita Federal");
  EditRgInscEst = rgMaiusculo ? acesso::EditMaiusculo(p, "EditRgInscEst", 20) : edit(p, "EditRgInscEst", 20);
  EditNome = acesso::EditMaiusculo(p, "EditNome", 80);
  EditNomeFantasia = acesso::EditMaiusculo(p, "EditNomeFantasia", 80);
}

void CamposPessoa::montaEnderecoContato(QWidget* p, bool numeroSoDigitos) {
  EditDataNasc = new QDateEdit(p);
  EditDataNasc->setObjectName("EditDataNasc");
  EditDataNasc->setDisplayFormat("dd/MM/yyyy");
  EditDataNasc->setMinimumDate(QDate(1899, 12, 30));
  EditCep = edit(p, "EditCep", 9);
  SBCep = botao(p, "SBCep", "Consulta o CEP e ou Endereço na base dos correios");
  EditEndereco = acesso::EditMaiusculo(p, "EditEndereco", 80);
  EditNumero = edit(p, "EditNumero", 5, numeroSoDigitos ? kDigitos : nullptr);
  EditCompl = acesso::EditMaiusculo(p, "EditCompl", 30);
  EditBairro = acesso::EditMaiusculo(p, "EditBairro", 40);
  EditCidade = acesso::EditMaiusculo(p, "EditCidade", 40);
  EditEstado = acesso::EditMaiusculo(p, "EditEstado", 2);
  EditCodMunicipio = edit(p, "EditCodMunicipio", 7, kDigitos);
  EditEmail = edit(p, "EditEmail", 50);
  EditEmail2 = edit(p, "EditEmail2", 50);
  EditSite = edit(p, "EditSite", 50);
  EditTelefone = edit(p, "EditTelefone", 13);
  EditTelefone2 = edit(p, "EditTelefone2", 13);
  EditCelular = edit(p, "EditCelular", 15);
  EditCelular2 = edit(p, "EditCelular2", 15);
  EditIDRadio = edit(p, "EditIDRadio", 15);
}

}  // namespace equipe
