// The person fields every person registry builds: their order on the panel, lengths,
// digit-only fields and upper case, with the two choices a registry makes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "registry/staff/CamposPessoa.h"
#include "registry/staff/TelaPessoa.h"

namespace {

// Sends key events instead of calling setText, which would bypass a validator, and returns what
// the field kept. Clearing first stops an earlier text from taking up the length or joining the
// new one.
std::string digitado(QLineEdit* e, const char* texto) {
  e->clear();
  QTest::keyClicks(e, texto);
  return e->text().toStdString();
}

// Passes false for both choices and puts a foreign field between the two groups, so the expected
// order depends on the order of these calls. The widgets are children of `painel`, so the pointers
// in `f` are good only while the panel lives.
TEST(CamposPessoa, BuildsTheFieldsInOrderWithTheirLimits) {
  QWidget painel;
  equipe::CamposPessoa f;
  f.montaIdentificacao(&painel, false);
  auto* entre = new QLineEdit(&painel);  // a registry's own field between the two groups
  entre->setObjectName("Proprio");
  f.montaEnderecoContato(&painel, false);

  std::vector<std::string> ordem;
  // Children come back in the order they joined the panel, which is what this list checks, not
  // their position on screen. Direct children only, because a date edit has a line edit of its own
  // inside; an unnamed widget added to the panel would show up as an empty name.
  for (auto* w : painel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    ordem.push_back(w->objectName().toStdString());
  EXPECT_EQ(ordem, (std::vector<std::string>{
                       "CheckBoxAtivo", "EditControle", "EditCpfCnpj", "SBCpfCnpj", "EditRgInscEst", "EditNome",
                       "EditNomeFantasia", "Proprio", "EditDataNasc", "EditCep", "SBCep", "EditEndereco", "EditNumero",
                       "EditCompl", "EditBairro", "EditCidade", "EditEstado", "EditCodMunicipio", "EditEmail",
                       "EditEmail2", "EditSite", "EditTelefone", "EditTelefone2", "EditCelular", "EditCelular2",
                       "EditIDRadio"}));
  EXPECT_EQ(f.CheckBoxAtivo->text(), "Ativo");
  EXPECT_EQ(f.SBCpfCnpj->toolTip(), "Consulta o CNPJ ou CPF na base da Receita Federal");
  EXPECT_EQ(f.SBCep->toolTip(), "Consulta o CEP e ou Endereço na base dos correios");
  EXPECT_EQ(f.EditDataNasc->minimumDate(), QDate(1899, 12, 30));
  EXPECT_EQ(f.EditDataNasc->displayFormat(), "dd/MM/yyyy");

  // The limits count the mask's characters too: 01310-100 takes 9, (11)3333-4444 takes 13,
  // (11)9.8888-7777 takes 15 and a CNPJ such as 11.222.333/0001-81 takes 18.
  const std::pair<QLineEdit*, int> limites[] = {
      {f.EditControle, 11}, {f.EditCpfCnpj, 18},   {f.EditRgInscEst, 20}, {f.EditNome, 80},    {f.EditNomeFantasia, 80},
      {f.EditCep, 9},       {f.EditEndereco, 80},  {f.EditNumero, 5},     {f.EditCompl, 30},   {f.EditBairro, 40},
      {f.EditCidade, 40},   {f.EditEstado, 2},     {f.EditCodMunicipio, 7}, {f.EditEmail, 50}, {f.EditEmail2, 50},
      {f.EditSite, 50},     {f.EditTelefone, 13},  {f.EditTelefone2, 13}, {f.EditCelular, 15}, {f.EditCelular2, 15},
      {f.EditIDRadio, 15}};
  for (const auto& [e, max] : limites) EXPECT_EQ(e->maxLength(), max) << e->objectName().toStdString();

  // A refused key is dropped alone and the typing goes on, so "12a3" leaves "123".
  EXPECT_EQ(digitado(f.EditControle, "12a3"), "123");
  EXPECT_EQ(digitado(f.EditCodMunicipio, "35x48"), "3548");
  // The document field accepts the mask's separators as well as digits; just the x is lost here.
  EXPECT_EQ(digitado(f.EditCpfCnpj, "12.345/0001-9x"), "12.345/0001-9");
  EXPECT_EQ(digitado(f.EditNome, "ana"), "ANA");
  EXPECT_EQ(digitado(f.EditCidade, "santos"), "SANTOS");
  // The e-mail keeps the case typed, unlike the name and the city.
  EXPECT_EQ(digitado(f.EditEmail, "ana@x.com"), "ana@x.com");
  // Without the two choices: the registration keeps its case, the number takes letters.
  EXPECT_EQ(digitado(f.EditRgInscEst, "ab12"), "ab12");
  EXPECT_EQ(digitado(f.EditNumero, "10a"), "10a");
}

// The same two inputs as at the end of the test above, now with both choices on: "ab12" is raised
// to "AB12" and "10a" loses its letter.
TEST(CamposPessoa, TheRegistrationInUpperCaseAndTheNumberInDigits) {
  QWidget painel;
  equipe::CamposPessoa f;
  f.montaIdentificacao(&painel, true);
  f.montaEnderecoContato(&painel, true);
  EXPECT_EQ(digitado(f.EditRgInscEst, "ab12"), "AB12");
  EXPECT_EQ(digitado(f.EditNumero, "10a"), "10");
}

// The municipality code of a city: the name compared without accents and case, in the
// typed state only.
TEST(CamposPessoa, MunicipalityCodeOfTheCityInItsState) {
  // The second row has the same name in another state, so a search that ignored the state would
  // give the wrong code; the third begins with the same name, so a prefix match would be caught.
  const std::vector<lib::MunicipioIBGE> achados = {{"SP", "São Paulo", "3550308"}, {"RJ", "São Paulo", "9999999"},
                                                   {"SP", "São Paulo do Sul", "1111111"}};
  struct Caso {
    const char *cidade, *uf, *codigo;
  };
  // "SAO" finds nothing because the whole name must be equal, and MG finds nothing because no row
  // has that state; both give an empty code.
  for (const Caso& k : {Caso{"SAO PAULO", "SP", "3550308"}, Caso{"são paulo", "SP", "3550308"},
                        Caso{"SAO PAULO", "RJ", "9999999"}, Caso{"SAO PAULO", "MG", ""}, Caso{"SAO", "SP", ""}})
    EXPECT_EQ(equipe::CodigoMunicipio(achados, k.cidade, k.uf), k.codigo) << k.cidade << "/" << k.uf;
}

}  // namespace
