// The staff person record: the save's checks in order with each registry's words, the
// write (NULLs, masks removed, Pessoa, the employee's untouched notes), the list search
// with its filters, birthdays across the year end and the goal period, the own-record
// restriction, the free users and the delete references.
#include "BaseEquipe.h"
#include "registry/staff/Pessoa.h"

namespace {

using equipe::Pessoa;

// Wraps the record check and the list search so that a test compares plain texts. Both helpers
// take the registry as an argument, because the same functions serve the salesperson, mechanic and
// employee tables.
class Registro : public BaseEquipe {
 protected:
  // Joins the field to focus and its message into one text; an empty text means the record passed.
  // The defaults stand for an insertion, which has no original values to compare with.
  std::string falha(const equipe::Cadastro& k, const Pessoa& p, bool inserindo = true,
                    const equipe::Original& o = {}) {
    auto r = equipe::ChecaPessoa(c(), k, p, inserindo, o);
    return r ? r->campo + ": " + r->mensagem : std::string();
  }
  // Keeps the order of the rows as listed, so the comparisons check the sorting as well as the
  // filter.
  std::vector<std::string> nomes(const equipe::Cadastro& k, const equipe::Filtro& f) {
    std::vector<std::string> n;
    for (const auto& l : equipe::Lista(c(), k, f)) n.push_back(l["Nome"].asString());
    return n;
  }
};

// ChecaPessoa reports the first failure it meets. The record keeps later faults while earlier ones
// are corrected, so each expected message also proves its place in the order; moving a check
// changes the results here.
TEST_F(Registro, SaveChecksInTheirOrderWithTheRegistrysWord) {
  const auto& v = equipe::CadastroVendedor();
  const auto outro = pessoa("tvend", "JOAO DA SILVA", ", CpfCnpj, RgInscEst", ", '52998224725', '1234'");
  Pessoa p;
  EXPECT_EQ(falha(v, p), "EditNome: O Nome tem que ser preenchido.");
  // Two characters are too few for a name, but that message appears only after the key, document
  // and RG checks have passed.
  p.nome = "AN";
  p.controle = std::to_string(outro);
  // Called directly, since falha() drops the limpa flag that goes with a key already in use.
  auto r = equipe::ChecaPessoa(c(), v, p, true, {});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->limpa);
  EXPECT_EQ(r->mensagem,
            "Já existe um Vendedor cadastrado com este Controle, digite outro controle ou deixe em branco para que o "
            "Vorlen Sistema defina um para você.");
  p.controle.clear();
  // For 529982247 the weighted sum is 295, and 2950 mod 11 = 2; with that digit added the sum is
  // 347, and 3470 mod 11 = 5. The valid ending is thus 25 and 24 fails. Twelve digits fit neither
  // kind, and the last entry is valid but matches the stored digits once its mask is removed.
  const struct {
    const char* documento;
    const char* esperado;
  } documentos[] = {{"529.982.247-24", "EditCpfCnpj: CPF inválido, tente novamente."},
                    {"11.222.333/0001-80", "EditCpfCnpj: CNPJ inválido, tente novamente."},
                    {"123456789012", "EditCpfCnpj: CPF ou CNPJ inválido, tente novamente."},
                    {"529.982.247-25", "EditCpfCnpj: Já existe um Vendedor cadastrado com este CPF ou CNPJ."}};
  for (const auto& d : documentos) {
    p.cpfCnpj = d.documento;
    EXPECT_EQ(falha(v, p), d.esperado) << d.documento;
  }
  p.cpfCnpj = "11.222.333/0001-81";
  p.rgInscEst = "1234";
  EXPECT_EQ(falha(v, p), "EditRgInscEst: Já existe um Vendedor cadastrado com este RG ou Insc. Estadual.");
  p.rgInscEst = "ISENTO";
  // Now the stored row and the typed record both hold ISENTO, and still no duplicate is reported:
  // the check moves on to the name's length.
  c().execute("UPDATE tvend SET RgInscEst = 'ISENTO'");
  EXPECT_EQ(falha(v, p), "EditNome: Nome ou Razão Social deve conter entre 3 e 80 digitos.");
  p.nome = "JOÃO";  // four characters, five bytes
  p.complemento = std::string(31, 'X');
  EXPECT_EQ(falha(v, p), "EditCompl: Complemento deve ter no maximo 30 digitos.");
  p.complemento.clear();
  p.nome = "JOAO DA SILVA";
  EXPECT_EQ(falha(v, p), "EditNome: Já existe um Vendedor cadastrado exatamente com este Nome ou Razão Social.");
  // The same record passes here because duplicates are looked up in the registry's own table, and
  // tmec has no rows.
  EXPECT_EQ(falha(equipe::CadastroMecanico(), p), "");  // another registry, another table

  // Altering keeps the record's own values; another record's are refused.
  p.cpfCnpj = "529.982.247-25";
  // The original holds bare digits while the form holds the masked document; they have to compare
  // as equal, or saving an unchanged record would be refused as its own duplicate.
  const equipe::Original proprio{"52998224725", "ISENTO", "JOAO DA SILVA"};
  EXPECT_EQ(falha(v, p, false, proprio), "");
  // With no original document, the number counts as newly typed and the existing row blocks it.
  EXPECT_EQ(falha(v, p, false, {"", "", "JOAO DA SILVA"}),
            "EditCpfCnpj: Já existe um Vendedor cadastrado com este CPF ou CNPJ.");

  // The employee needs a schedule, after every other check.
  Pessoa f;
  f.nome = "MARIA";
  EXPECT_EQ(falha(equipe::CadastroFuncionario(), f), "DBEscala: A Escala de trabalho tem que ser preenchida.");
  f.escala = 3;
  EXPECT_EQ(falha(equipe::CadastroFuncionario(), f), "");
}

TEST_F(Registro, WriteStoresDigitsNullsAndTheUserTie) {
  const auto& v = equipe::CadastroVendedor();
  const auto u = usuario("ANA");
  Pessoa p;
  p.nome = "ANA PAULA";
  p.cpfCnpj = "529.982.247-25";
  p.cep = "01310-100";
  p.telefone = "(11)3333-4444";
  p.celular = "(11)9.8765-4321";
  p.sexo = "F";
  p.usuario = static_cast<int>(u);
  p.ativo = false;
  // The last argument is the key of the record to update; an insertion passes 0 and uses the key
  // returned.
  const auto k = equipe::GravaPessoa(c(), v, p, true, 0);
  auto l = c().query("SELECT * FROM tvend WHERE Controle = :pC", {{"pC", k}})[0];
  EXPECT_EQ(l["CpfCnpj"].asString(), "52998224725");
  // The kind of person follows from the document's length: eleven digits give F, and the fourteen
  // of a CNPJ give J.
  EXPECT_EQ(l["Pessoa"].asString(), "F");
  EXPECT_EQ(l["Cep"].asString(), "01310100");
  EXPECT_EQ(l["Telefone"].asString(), "1133334444");
  EXPECT_EQ(l["Celular"].asString(), "11987654321");
  EXPECT_EQ(l["Epdv"].asString(), "S");
  EXPECT_EQ(l["Ativo"].asString(), "N");
  EXPECT_EQ(l["Usuario"].asInt(), u);
  EXPECT_TRUE(l["NomeFantasia"].isNull());
  EXPECT_FALSE(l["DataCadastro"].isNull());
  // A blank birth date is stored as 30 December 1899, day zero of Delphi's date type, not as NULL.
  // The birthday search therefore finds such records on 30 December.
  EXPECT_EQ(l["DataNascimento"].asDate(), (rtl::Date{1899, 12, 30}));

  // An update without a document and without a user stores NULLs.
  p.cpfCnpj.clear();
  // -1 stands for no user and must reach the table as NULL, not as a number.
  p.usuario = -1;
  p.ativo = true;
  equipe::GravaPessoa(c(), v, p, false, k);
  l = c().query("SELECT * FROM tvend WHERE Controle = :pC", {{"pC", k}})[0];
  EXPECT_TRUE(l["CpfCnpj"].isNull());
  EXPECT_TRUE(l["Pessoa"].isNull());
  EXPECT_TRUE(l["Usuario"].isNull());
  // An active person is stored as NULL and an inactive one as N, so a query that looks for S alone
  // would miss this record.
  EXPECT_TRUE(l["Ativo"].isNull());

  // A typed key is kept; one beyond the column's range fails.
  p.nome = "BETO";
  p.controle = "77";
  EXPECT_EQ(equipe::GravaPessoa(c(), v, p, true, 0), 77);
  p.nome = "CAIO";
  p.controle = "99999999999";
  EXPECT_THROW(equipe::GravaPessoa(c(), v, p, true, 0), db::Error);
}

TEST_F(Registro, EmployeeSaveLeavesNotesWrittenElsewhere) {
  const auto& f = equipe::CadastroFuncionario();
  const auto k = pessoa("tfunc", "MARIA", ", Obs, Escala", ", 'ANOTADO NO PONTO', 2");
  // The record read here goes back through GravaPessoa, whose update has to leave the Obs column
  // out, or notes written by the time clock would be lost.
  auto p = *equipe::LePessoa(c(), f, k);
  EXPECT_EQ(p.escala, 2);
  p.nomeFantasia = "MARI";
  equipe::GravaPessoa(c(), f, p, false, k);
  EXPECT_EQ(c().query("SELECT Obs FROM tfunc WHERE Controle = :pC", {{"pC", k}})[0]["Obs"].asString(),
            "ANOTADO NO PONTO");
  p.nome = "JOSE";
  p.controle.clear();
  // The new record is a copy of one that has notes, yet its own Obs starts as NULL: the notes do
  // not travel with the copy.
  const auto novo = equipe::GravaPessoa(c(), f, p, true, 0);
  EXPECT_TRUE(c().query("SELECT Obs FROM tfunc WHERE Controle = :pC", {{"pC", novo}})[0]["Obs"].isNull());
}

TEST_F(Registro, SearchByFieldFiltersBirthdaysAndPeriod) {
  const auto& v = equipe::CadastroVendedor();
  pessoa("tvend", "ANA", ", NomeFantasia, Sexo, Pessoa, DataNascimento", ", 'NINA', 'F', 'F', '1990-12-25'");
  pessoa("tvend", "BETO", ", Sexo, Pessoa, DataNascimento, Telefone", ", 'M', 'J', '1985-01-05', '1133334444'");
  const auto caio = pessoa("tvend", "CAIO", ", Sexo, DataNascimento", ", 'M', '1970-06-10'");
  const auto semData = pessoa("tvend", "DORA", ", DataNascimento", ", '1899-12-30'");
  equipe::Filtro f;
  EXPECT_EQ(nomes(v, f), (std::vector<std::string>{"ANA", "BETO", "CAIO", "DORA"}));
  f.campo = 3;  // "Apelido - Fantasia": those without a trade name are not listed
  EXPECT_EQ(nomes(v, f), (std::vector<std::string>{"ANA"}));
  f.campo = 6;
  // The text matches inside the stored digits: 3333 is found in the middle of 1133334444.
  f.texto = "3333";
  EXPECT_EQ(nomes(v, f), (std::vector<std::string>{"BETO"}));
  f.campo = 0;
  f.texto = "";
  f.genero = 'M';
  EXPECT_EQ(nomes(v, f), (std::vector<std::string>{"BETO", "CAIO"}));
  // Filters add up. CAIO passes the gender filter but has no kind of person stored, so he drops
  // out.
  f.pessoa = 'J';
  EXPECT_EQ(nomes(v, f), (std::vector<std::string>{"BETO"}));
  f.texto = "' OR 1=1 --";  // typed text is a value, never statement text
  EXPECT_TRUE(nomes(v, f).empty());

  // Birthdays: inside the year, across the year end, and the empty date on 30 December.
  equipe::Filtro b;
  b.modo = 1;
  b.diaI = 1, b.mesI = 6, b.diaF = 30, b.mesF = 6;
  EXPECT_EQ(nomes(v, b), (std::vector<std::string>{"CAIO"}));
  // The start lies after the end, so the range runs from 20 December over the year end to 10
  // January. The birth year plays no part: 25 December, 5 January and DORA's empty date of 30
  // December match, 10 June does not.
  b.diaI = 20, b.mesI = 12, b.diaF = 10, b.mesF = 1;
  EXPECT_EQ(nomes(v, b), (std::vector<std::string>{"ANA", "BETO", "DORA"}));
  b.genero = 'F';
  EXPECT_EQ(nomes(v, b), (std::vector<std::string>{"ANA"}));

  // Goal analysis: the salespeople with sales in the period.
  c().execute("INSERT INTO tvenda (Documento, Numero, Data, Vendedor) VALUES ('NC', '000001', '2026-12-02', :pV),"
              " ('NC', '000002', '2026-11-30', :pD)",
              {{"pV", caio}, {"pD", semData}});
  // DORA's sale of 30 November lies one day before the period, so only CAIO is listed.
  equipe::Filtro m;
  m.modo = 2;
  m.inicio = {2026, 12, 1};
  m.fim = {2026, 12, 15};
  EXPECT_EQ(nomes(v, m), (std::vector<std::string>{"CAIO"}));
  m.inicio = {2027, 1, 1};
  m.fim = {2027, 1, 31};
  EXPECT_TRUE(nomes(v, m).empty());
  // Employees have no goal analysis: the mode lists every one.
  pessoa("tfunc", "FUNC A");
  EXPECT_EQ(nomes(equipe::CadastroFuncionario(), m), (std::vector<std::string>{"FUNC A"}));
}

TEST_F(Registro, OwnRecordRestrictionAndFreeUsers) {
  const auto& v = equipe::CadastroVendedor();
  const auto u1 = usuario("ANA"), u2 = usuario("BETO"), u3 = usuario("CAIO");
  // An inactive user has no tie to anyone and still must not be offered as free.
  c().execute("INSERT INTO tusuario (Nome, Ativo) VALUES ('INATIVO', 'N')");
  pessoa("tvend", "VEND ANA", ", Usuario", ", " + std::to_string(u1));
  pessoa("tvend", "VEND BETO", ", Usuario", ", " + std::to_string(u2));
  pessoa("tmec", "MEC CAIO", ", Usuario", ", " + std::to_string(u3));
  equipe::Filtro f;
  f.somenteUsuario = static_cast<int>(u2);
  EXPECT_EQ(nomes(v, f), (std::vector<std::string>{"VEND BETO"}));
  // The restriction to one's own record also holds in the birthday mode, where the full year would
  // otherwise list whoever has a date.
  f.modo = 1;  // every mode
  f.diaI = 1, f.mesI = 1, f.diaF = 31, f.mesF = 12;
  EXPECT_TRUE(nomes(v, f).empty());  // no birth date
  f = {};
  f.somenteUsuario = static_cast<int>(u3);  // tied to a mechanic, not to a salesperson
  EXPECT_TRUE(nomes(v, f).empty());

  // A user is free when active and not tied within the given registry. The second argument adds
  // back the user of the record being altered, 0 meaning none.
  auto livres = [&](const equipe::Cadastro& k, int proprio) {
    std::vector<std::string> n;
    for (const auto& l : equipe::UsuariosLivres(c(), k, proprio)) n.push_back(l["Nome"].asString());
    return n;
  };
  EXPECT_EQ(livres(v, 0), (std::vector<std::string>{"CAIO"}));
  EXPECT_EQ(livres(v, static_cast<int>(u1)), (std::vector<std::string>{"ANA", "CAIO"}));
  // Ties count per registry: CAIO is taken among the mechanics but was free for the salespeople,
  // and ANA and BETO the other way round.
  EXPECT_EQ(livres(equipe::CadastroMecanico(), 0), (std::vector<std::string>{"ANA", "BETO"}));
}

// Each registry has its own list of tables that block a deletion, and a single row in one of them
// is enough.
TEST_F(Registro, DeleteReferencesOfEachRegistry) {
  const auto v = pessoa("tvend", "VEND"), m = pessoa("tmec", "MEC"), f = pessoa("tfunc", "FUNC");
  EXPECT_FALSE(equipe::EmUso(c(), equipe::CadastroVendedor(), v));
  c().execute("INSERT INTO torc (Documento, Numero, Vendedor) VALUES ('ORC', '000001', :pV)", {{"pV", v}});
  EXPECT_TRUE(equipe::EmUso(c(), equipe::CadastroVendedor(), v));
  // A mechanic only in the work sequence or on defect returns may go; on a quote item not.
  c().execute("INSERT INTO tmecsequencia (Mecanico, Sequencia, Ativo) VALUES (:pM, 1, 'S')", {{"pM", m}});
  c().execute("INSERT INTO tretornodefeito (MecOrigem) VALUES (:pM)", {{"pM", m}});
  EXPECT_FALSE(equipe::EmUso(c(), equipe::CadastroMecanico(), m));
  c().execute("INSERT INTO titemorc (Documento, Numero, Mecanico) VALUES ('ORC', '000001', :pM)", {{"pM", m}});
  EXPECT_TRUE(equipe::EmUso(c(), equipe::CadastroMecanico(), m));
  EXPECT_FALSE(equipe::EmUso(c(), equipe::CadastroFuncionario(), f));
  c().execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao) VALUES (:pF, '2026-12-01')", {{"pF", f}});
  EXPECT_TRUE(equipe::EmUso(c(), equipe::CadastroFuncionario(), f));
  // The refusal text names the place where the reference can be found, so it has to match the
  // tables that EmUso looks into.
  EXPECT_NE(equipe::CadastroMecanico().recusaExclusao.find("Lancamento de Orcamentos."), std::string::npos);
}

}  // namespace
