/*
 * Saves a whole company registration against a test database and checks the rows, the logo file
 * and what is read back. The tests start from one basic record and change only the part under
 * test, then call GravaCadastroEmpresa and look at the tables with plain queries. Secrets must be
 * sealed in the tables yet come back in clear through LeCadastroEmpresa. A save is all or nothing:
 * when one write fails, FalhaGravacao names the step and the earlier rows keep their old values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "company/Empresa.h"
#include "company/TabelasEmpresa.h"
#include "company/tests/BaseEmpresa.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"

using empresa::CadastroEmpresa;

namespace {

// Binary mode keeps the bytes as they are, which the logo and certificate comparisons need. A file
// that cannot be opened gives an empty string.
std::string le(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// CNPJ, CEP and phones carry punctuation on purpose, so that a save has something to strip. The
// certificate model is "Nenhum", which lets tests save without a certificate file.
CadastroEmpresa cadastroBasico() {
  CadastroEmpresa cad;
  cad.empresa.razaoSocial = "AUTO PECAS SOL LTDA";
  cad.empresa.fantasia = "AUTO PECAS SOL";
  cad.empresa.cnpj = "11.222.333/0001-81";
  cad.empresa.cep = "01310-100";
  cad.empresa.telefone = "(11)3333-4444";
  cad.empresa.celular = "(11)9.8888-7777";
  cad.empresa.estado = "SP";
  cad.email = {"smtp.loja.com.br", "loja@loja.com.br", "segredo-smtp", "SSL", "465", false};
  cad.modem = {2, "COM3", "9600", 1};
  cad.sat = {"ASSINATURA", "ativa123", "libsat.so", "0.08", "satDinamico_cdecl", "7"};
  cad.certificado.modelo = "Nenhum";
  return cad;
}

}  // namespace

TEST(Empresa, SaveWritesTheFiveRowsSealsSecretsAndKeepsTheRegistrationDay) {
  empresa_teste::BaseEmpresa b;
  testing_support::TempDir pasta;
  auto cad = cadastroBasico();
  // The length 6 counts the two leading bytes and the four letters of "logo". Neither leading byte
  // is valid text alone, so the field must be carried as raw bytes.
  cad.empresa.logotipo = std::string("\xFF\xD8logo", 6);
  empresa::GravaCadastroEmpresa(b.c(), cad, {2026, 3, 10}, pasta.path());

  auto e = b.c().query("SELECT * FROM tempresa WHERE Controle = 1");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]["CNPJ"].asString(), "11222333000181");
  // 14 digits make the company a legal person, "J"; the 11 digits of a CPF give "F" further down.
  EXPECT_EQ(e[0]["Pessoa"].asString(), "J");
  EXPECT_EQ(e[0]["Cep"].asString(), "01310100");
  EXPECT_EQ(e[0]["Telefone"].asString(), "1133334444");
  // "(11)9.8888-7777" loses brackets, dot and dash and keeps its 11 digits.
  EXPECT_EQ(e[0]["Celular"].asString(), "11988887777");
  EXPECT_TRUE(e[0]["IE"].isNull());  // an empty field writes NULL
  // An unset birth date is stored as 1899-12-30, day zero of the Delphi calendar, and not as NULL.
  // Reading turns it back into a null date, as checked on the loaded record below.
  EXPECT_EQ(e[0]["DataNascimento"].asDate(), (rtl::Date{1899, 12, 30}));
  EXPECT_EQ(e[0]["DataCadastro"].asDate(), (rtl::Date{2026, 3, 10}));
  // An active company has NULL here; only the inactive state writes a value.
  EXPECT_TRUE(e[0]["Ativo"].isNull());
  EXPECT_EQ(le(pasta / "logovelumarinto.jpg"), cad.empresa.logotipo);

  auto m = b.c().query("SELECT * FROM tconfigemail");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]["Padrao"].asString(), "N");
  EXPECT_NE(m[0]["Senha"].asString().find("segredo"), 0u);
  // The seal is checked on the raw column, because LeCadastroEmpresa opens it and would hide a
  // password stored in clear.
  EXPECT_TRUE(secrets::isSealed(m[0]["Senha"].asString()));
  auto s = b.c().query("SELECT * FROM tsat");
  // The typed "7" is padded with zeros to five digits.
  EXPECT_EQ(s[0]["NumSerieRPS"].asString(), "00007");
  EXPECT_TRUE(secrets::isSealed(s[0]["CodigoAtivacao"].asString()));
  EXPECT_EQ(b.c().query("SELECT Porta FROM tmodem")[0]["Porta"].asString(), "COM3");

  auto lido = empresa::LeCadastroEmpresa(b.c(), 1);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->email.senha, "segredo-smtp");
  EXPECT_EQ(lido->sat.codigoAtivacao, "ativa123");
  EXPECT_EQ(lido->modem.modelo, 2);
  EXPECT_EQ(lido->modem.cmd, 1);
  EXPECT_FALSE(lido->email.padrao);
  EXPECT_TRUE(lido->empresa.dataNascimento.isNull());

  // A later save keeps the registration day; a CPF makes the company a person, an
  // inactive one is stored "N", and a logo cleared deletes its file.
  auto cad2 = *lido;
  // The copy comes from the loaded record, so its secrets are in clear again and the second save
  // has to seal them anew.
  cad2.empresa.cnpj = "123.456.789-09";
  cad2.empresa.ativo = false;
  cad2.empresa.logotipo.clear();
  // The date differs from the first save's, otherwise the check on DataCadastro could not tell a
  // kept day from a rewritten one.
  empresa::GravaCadastroEmpresa(b.c(), cad2, {2026, 5, 1}, pasta.path());
  e = b.c().query("SELECT * FROM tempresa WHERE Controle = 1");
  EXPECT_EQ(e[0]["DataCadastro"].asDate(), (rtl::Date{2026, 3, 10}));
  EXPECT_EQ(e[0]["Pessoa"].asString(), "F");
  EXPECT_EQ(e[0]["Ativo"].asString(), "N");
  EXPECT_TRUE(e[0]["Logotipo"].isNull());
  EXPECT_FALSE(std::filesystem::exists(pasta / "logovelumarinto.jpg"));

  // A legacy password stored in clear is still read.
  b.c().execute("UPDATE tconfigemail SET Senha = 'antiga'");
  // The text has no seal, so it is returned as it stands instead of being refused.
  EXPECT_EQ(empresa::LeCadastroEmpresa(b.c(), 1)->email.senha, "antiga");
}

// The regime is kept as the whole text of the screen's item and read back by that text:
// the longest of the three must fit whole.
TEST(Empresa, EveryRegimeIsKeptAsItsWholeText) {
  empresa_teste::BaseEmpresa b;
  for (const char* regime : {"01 - SIMPLES NACIONAL", "02 - SIMPLES NACIONAL - EXCESSO DE SUBLIMITE DA RECEITA BRUTA",
                             "03 - REGIME NORMAL"}) {
    SCOPED_TRACE(regime);
    auto cad = cadastroBasico();
    cad.empresa.regimeTributario = regime;
    // The three saves go to the same row, so each regime must also replace the one before it. The
    // empty path is enough because this record has no logo.
    empresa::GravaCadastroEmpresa(b.c(), cad, {2026, 1, 1}, {});
    EXPECT_EQ(empresa::LeCadastroEmpresa(b.c(), 1)->empresa.regimeTributario, regime);
  }
}

// Each case edits company 1 and changes one thing, and ValidaEmpresa gives back the first refusal
// or nothing. Company 2 exists to own the name, number and IE that count as duplicates.
TEST(Empresa, ChecksRefuseWithTheFieldAndMessage) {
  empresa_teste::BaseEmpresa b;
  b.c().execute("INSERT INTO tempresa (Controle, EmpresaRazaoSocial, CNPJ, IE) VALUES (1, 'MINHA LOJA', '11222333000181', 'ISENTO')");
  b.c().execute("INSERT INTO tempresa (Controle, EmpresaRazaoSocial, CNPJ, IE) VALUES (2, 'OUTRA LOJA', '11444777000161', '123')");
  struct Caso {
    const char* nome;
    const char* cnpj;
    const char* ie;
    const char* compl_;
    const char* mensagem;  // empty: accepted
    const char* campo;
  };
  // These sit on the limits: 30 characters of complement and 80 of name pass, while 31 of
  // complement is refused.
  const std::string trinta(30, 'A'), trintaUm(31, 'A'), oitenta(80, 'N');
  // The digit count picks the message: 14 digits are judged as a CNPJ, 11 as a CPF, and 12 get the
  // joint message. 11222333000180 fails because its check digits should be 81. Empty number, IE
  // and complement pass.
  const Caso casos[] = {
      {"", "", "", "", "O Nome tem que ser preenchido.", "EditNome"},
      {"AB", "", "", "", "Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"},
      {oitenta.c_str(), "", "", trinta.c_str(), "", ""},
      {"MINHA LOJA", "11222333000180", "", "", "CNPJ inválido, tente novamente.", "EditCpfCnpj"},
      {"MINHA LOJA", "12345678900", "", "", "CPF inválido, tente novamente.", "EditCpfCnpj"},
      {"MINHA LOJA", "112223330001", "", "", "CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"},
      {"MINHA LOJA", "11.222.333/0001-81", "ISENTO", "", "", ""},  // its own number and ISENTO pass
      {"MINHA LOJA", "11444777000161", "", "", "Já existe uma Empresa cadastrada com este CPF ou CNPJ.", "EditCpfCnpj"},
      {"MINHA LOJA", "", "123", "", "Já existe uma Empresa cadastrada com este RG ou Insc. Estadual.", "EditRgInscEst"},
      {"MINHA LOJA", "", "", trintaUm.c_str(), "Complemento deve ter no maximo 30 digitos.", "EditCompl"},
      {"OUTRA LOJA", "", "", "", "Já existe uma Empresa cadastrada exatamente com este Nome ou Razão Social.", "EditNome"},
  };
  for (const auto& k : casos) {
    empresa::DadosEmpresa d;
    // The row's own number marks this as an edit, so the values of company 1 do not count as
    // duplicates of themselves.
    d.controle = 1;
    d.razaoSocial = k.nome;
    d.cnpj = k.cnpj;
    d.ie = k.ie;
    d.complemento = k.compl_;
    auto r = empresa::ValidaEmpresa(b.c(), d);
    if (std::string(k.mensagem).empty()) {
      EXPECT_FALSE(r) << k.nome << " " << k.cnpj << ": " << (r ? r->mensagem : "");
    } else {
      // ASSERT stops here when nothing was refused, since the next lines read through the
      // optional.
      ASSERT_TRUE(r) << k.mensagem;
      EXPECT_EQ(r->mensagem, k.mensagem);
      EXPECT_EQ(r->campo, k.campo);
    }
  }
}

TEST(Empresa, A1CertificateIsReadForItsExpiryAndStoredSealed_BadOnesWriteNothing) {
  empresa_teste::BaseEmpresa b;
  fiscal_teste::CertificadosTeste certs;
  const std::string pfx = le(certs.pfx);
  auto cad = cadastroBasico();
  // The expiry is left empty: the save has to take it from the certificate itself, which it can
  // open only with the right password.
  cad.certificado = {"A1", "empresa.pfx", certs.senha, "", pfx, {}};
  empresa::GravaCadastroEmpresa(b.c(), cad, {2026, 1, 1}, {});
  auto k = b.c().query("SELECT * FROM tcertificadodigital");
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0]["Modelo"].asString(), "A1");
  EXPECT_EQ(k[0]["Nome"].asString(), "empresa.pfx");
  EXPECT_TRUE(secrets::isSealed(k[0]["Senha"].asString()));
  EXPECT_TRUE(secrets::isSealed(k[0]["Arquivo"].asString()));
  const auto validade = k[0]["DataValidade"].asDate();
  // The margin of 300 days shows that a real end date was read, without tying the test to the
  // exact day the certificate was made.
  EXPECT_GT(validade, rtl::Date::today().addDays(300));
  auto guardado = empresa::CertificadoArmazenado(b.c());
  ASSERT_TRUE(guardado);
  // The sealed file has to open to the same bytes, since a changed byte could make the certificate
  // unusable.
  EXPECT_EQ(guardado->pfx, pfx);
  EXPECT_EQ(guardado->senha, certs.senha);

  // A wrong password: the box names the certificate write and no row changes.
  auto ruim = cad;
  // The new name is bait: if the company row were kept although the certificate failed, the query
  // below would show NOME NOVO LTDA.
  ruim.empresa.razaoSocial = "NOME NOVO LTDA";
  ruim.certificado.senha = "errada";
  try {
    empresa::GravaCadastroEmpresa(b.c(), ruim, {2026, 1, 1}, {});
    FAIL() << "a wrong password was accepted";
  } catch (const empresa::FalhaGravacao& f) {
    EXPECT_EQ(f.acao(), "atualizar cadastro do certificado digital");
  }
  EXPECT_EQ(b.c().query("SELECT EmpresaRazaoSocial FROM tempresa")[0]["EmpresaRazaoSocial"].asString(),
            "AUTO PECAS SOL LTDA");
  ruim.certificado.arquivo = "nao e um pfx";
  // The password is right again, so the refusal can come only from the file's content.
  ruim.certificado.senha = certs.senha;
  EXPECT_THROW(empresa::GravaCadastroEmpresa(b.c(), ruim, {2026, 1, 1}, {}), empresa::FalhaGravacao);

  // One that expired is refused with its end date, and nothing changes.
  const std::string vencido = (certs.dir / "vencido.pfx").string();
  fiscal_teste::CriarPFXVencido(vencido, certs.senha, 3);
  // This file opens with its password, so its end date is the only reason left to refuse it.
  ruim.certificado.arquivo = le(vencido);
  try {
    empresa::GravaCadastroEmpresa(b.c(), ruim, rtl::Date::today(), {});
    FAIL() << "an expired certificate was accepted";
  } catch (const empresa::FalhaGravacao& f) {
    EXPECT_EQ(f.acao(), "atualizar cadastro do certificado digital");
    EXPECT_NE(std::string(f.what()).find("O certificado digital venceu em "), std::string::npos) << f.what();
  }
  EXPECT_EQ(b.c().query("SELECT EmpresaRazaoSocial FROM tempresa")[0]["EmpresaRazaoSocial"].asString(),
            "AUTO PECAS SOL LTDA");

  // A3 keeps its serial number and drops the stored A1 file and password.
  auto a3 = cad;
  // The model decides which fields count: A3 is identified by its serial number, with no file and
  // no password.
  a3.certificado = {"A3", "", "", "1234ABCD", "", {}};
  empresa::GravaCadastroEmpresa(b.c(), a3, {2026, 1, 1}, {});
  k = b.c().query("SELECT * FROM tcertificadodigital");
  EXPECT_EQ(k[0]["Modelo"].asString(), "A3");
  EXPECT_EQ(k[0]["NumeroSerie"].asString(), "1234ABCD");
  EXPECT_TRUE(k[0]["Arquivo"].isNull());
  EXPECT_TRUE(k[0]["Senha"].isNull());
  // With the file gone there is no stored certificate to hand out, and the result is empty instead
  // of half filled.
  EXPECT_FALSE(empresa::CertificadoArmazenado(b.c()));
}

TEST(Empresa, AFailedLaterWriteRollsBackTheWholeSave) {
  empresa_teste::BaseEmpresa b;
  // The rows must exist beforehand: the trigger below fires on UPDATE, so a first save that
  // inserted the SAT row would pass it by.
  empresa::GaranteLinhasEmpresa(b.c());
  b.c().execute("UPDATE tempresa SET EmpresaRazaoSocial = 'ANTES LTDA'");
  // The server refuses the SAT row, so the fifth write fails.
  b.c().execute("CREATE TRIGGER recusaSat BEFORE UPDATE ON tsat FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'SAT recusado'");
  auto cad = cadastroBasico();
  try {
    empresa::GravaCadastroEmpresa(b.c(), cad, {2026, 1, 1}, {});
    FAIL() << "the SAT write did not fail";
  } catch (const empresa::FalhaGravacao& f) {
    EXPECT_EQ(f.acao(), "atualizar cadastro dos Dados do SAT");
    // The database's own message has to survive inside the exception, next to the name of the
    // step.
    EXPECT_NE(std::string(f.what()).find("SAT recusado"), std::string::npos);
  }
  EXPECT_EQ(b.c().query("SELECT EmpresaRazaoSocial FROM tempresa")[0]["EmpresaRazaoSocial"].asString(), "ANTES LTDA");
  // The e-mail row is checked too: Host was NULL before the save and must be NULL again, though
  // cadastroBasico gives one.
  EXPECT_TRUE(b.c().query("SELECT Host FROM tconfigemail")[0]["Host"].isNull());
}
