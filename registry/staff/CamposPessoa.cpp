/*
 * Creates the edits, buttons, check box and birth date that the person registries share, with
 * their object names, length limits and allowed characters. The two build methods only create
 * controls on the panel they are given; placing them in a layout and connecting their signals is
 * left to the screen. The column table links database columns to the same object names, so
 * renaming a control here means changing its entry there too.
 */
#include "registry/staff/CamposPessoa.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "screens/TelaComum.h"
#include "platform/ui/datas.h"

namespace equipe {

namespace {


QPushButton* botao(QWidget* pai, const char* nome, const char* dica) {
  auto* b = new QPushButton("...", pai);
  b->setObjectName(nome);
  b->setToolTip(dica);
  return b;
}

// The star also matches an empty text, so a digits-only field can be cleared.
constexpr const char* kDigitos = "[0-9]*";

}  // namespace

const std::vector<acesso::CampoColuna>& CamposColunaPessoa() {
  // Complemento and CodigoMunicipio have shortened control names, EditCompl and EditCodMunicipio,
  // which could not be derived from the column.
  static const std::vector<acesso::CampoColuna> c = {{"CpfCnpj", "CPF/CNPJ", "EditCpfCnpj"},
                                                     {"RgInscEst", "RG/Insc. Estadual", "EditRgInscEst"},
                                                     {"NomeFantasia", "Nome Fantasia", "EditNomeFantasia"},
                                                     {"Complemento", "Complemento", "EditCompl"},
                                                     {"CodigoMunicipio", "Codigo do municipio", "EditCodMunicipio"},
                                                     {"IDRadio", "ID Radio", "EditIDRadio"}};
  return c;
}

// The struct gives its pointers no initial value, so no control of a group may be touched before
// that group is built.
void CamposPessoa::montaIdentificacao(QWidget* p, bool rgMaiusculo) {
  CheckBoxAtivo = new QCheckBox("Ativo", p);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditControle = acesso::EditLimitado(p, "EditControle", 11, kDigitos);
  // A masked CNPJ has 14 digits and 4 marks, which makes the 18; a masked CPF needs 14.
  EditCpfCnpj = acesso::EditLimitado(p, "EditCpfCnpj", 18, "[0-9./-]*");
  SBCpfCnpj = botao(p, "SBCpfCnpj", "Consulta o CNPJ ou CPF na base da Receita Federal");
  EditRgInscEst =
      rgMaiusculo ? acesso::EditMaiusculo(p, "EditRgInscEst", 20) : acesso::EditLimitado(p, "EditRgInscEst", 20);
  EditNome = acesso::EditMaiusculo(p, "EditNome", 80);
  EditNomeFantasia = acesso::EditMaiusculo(p, "EditNomeFantasia", 80);
}

void CamposPessoa::montaEnderecoContato(QWidget* p, bool numeroSoDigitos) {
  EditDataNasc = new QDateEdit(p);
  EditDataNasc->setObjectName("EditDataNasc");
  ui::PermiteDataVazia(EditDataNasc);
  EditCep = acesso::EditLimitado(p, "EditCep", 9);
  SBCep = botao(p, "SBCep", "Consulta o CEP e ou Endereço na base dos correios");
  EditEndereco = acesso::EditMaiusculo(p, "EditEndereco", 80);
  // Without the flag the null pattern leaves the length of 5 as the limit.
  EditNumero = acesso::EditLimitado(p, "EditNumero", 5, numeroSoDigitos ? kDigitos : nullptr);
  EditCompl = acesso::EditMaiusculo(p, "EditCompl", 30);
  EditBairro = acesso::EditMaiusculo(p, "EditBairro", 40);
  EditCidade = acesso::EditMaiusculo(p, "EditCidade", 40);
  EditEstado = acesso::EditMaiusculo(p, "EditEstado", 2);
  EditCodMunicipio = acesso::EditLimitado(p, "EditCodMunicipio", 7, kDigitos);
  EditEmail = acesso::EditLimitado(p, "EditEmail", 50);
  EditEmail2 = acesso::EditLimitado(p, "EditEmail2", 50);
  EditSite = acesso::EditLimitado(p, "EditSite", 50);
  EditTelefone = acesso::EditLimitado(p, "EditTelefone", 13);
  EditTelefone2 = acesso::EditLimitado(p, "EditTelefone2", 13);
  EditCelular = acesso::EditLimitado(p, "EditCelular", 15);
  EditCelular2 = acesso::EditLimitado(p, "EditCelular2", 15);
  EditIDRadio = acesso::EditLimitado(p, "EditIDRadio", 15);
}

}  // namespace equipe
