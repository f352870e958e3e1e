/*
 * Declares the company area's three tables and seeds the single rows that its screen later saves
 * into. TabelasEmpresa only builds descriptions in memory; they have to be applied to a database
 * before GaranteLinhasEmpresa runs, because its checks query the tables by name. Three of the five
 * tables it seeds are not in the list built here, so the core tables must have been applied as
 * well.
 */
#include "company/TabelasEmpresa.h"

#include "platform/db/db.h"

namespace empresa {

// Builds a new list on each call, so a caller may append it to others or change it freely. The
// columns are plain name and SQL type pairs. GaranteLinhasEmpresa writes DataCadastro and
// NumSerieRPS by name, so renaming either here must be matched there.
std::vector<schema::Table> TabelasEmpresa() {
  using schema::controle;
  using schema::table;
  // The widths leave room for punctuation: 11.222.333/0001-81 takes 18 of the 20 characters of
  // CNPJ, and 13015-100 fills the 9 of Cep. A decimal(10,2) keeps two digits after the point and
  // eight before it.
  return {
      table("tempresa", {controle(),
                         {"CNPJ", "varchar(20)"},
                         {"IE", "varchar(20)"},
                         {"EmpresaRazaoSocial", "varchar(80)"},
                         {"Empresa", "varchar(80)"},
                         {"IM", "varchar(20)"},
                         {"CNAE", "varchar(7)"},
                         {"DataNascimento", "date"},
                         {"Cep", "varchar(9)"},
                         {"Rua", "varchar(80)"},
                         {"Numero", "varchar(5)"},
                         {"Complemento", "varchar(30)"},
                         {"Bairro", "varchar(50)"},
                         {"Cidade", "varchar(40)"},
                         {"Estado", "varchar(2)"},
                         {"CodigoMunicipio", "varchar(7)"},
                         {"DataAdesaoSN", "date"},
                         {"Email", "varchar(80)"},
                         {"Email2", "varchar(80)"},
                         {"Site", "varchar(80)"},
                         {"Telefone", "varchar(14)"},
                         {"Fax", "varchar(14)"},
                         {"Celular", "varchar(14)"},
                         {"Celular2", "varchar(14)"},
                         {"IDRadio", "varchar(15)"},
                         // The whole text of the screen's item; the longest ("02 - ...") has 61.
                         {"RegimeTributario", "varchar(61)"},
                         {"CFOPref", "varchar(4)"},
                         {"CFOPref1", "varchar(4)"},
                         {"CSOSNref", "varchar(3)"},
                         {"CFOPst", "varchar(4)"},
                         {"CFOPst1", "varchar(4)"},
                         {"CSOSNst", "varchar(3)"},
                         {"Logotipo", "blob"},
                         {"LogotipoEstendido", "blob"},
                         {"Pessoa", "char(1)"},
                         {"DataCadastro", "date"},
                         {"Ativo", "char(1)"},
                         {"Edit", "char(1)"},
                         // Columns other screens keep in the row.
                         {"Cabecalho1", "varchar(100)"},
                         {"Cabecalho2", "varchar(100)"},
                         {"Cabecalho3", "varchar(100)"},
                         {"Rodape1", "varchar(100)"},
                         {"Rodape2", "varchar(100)"},
                         {"NFCeWork", "varchar(200)"},
                         {"NFe", "varchar(9)"}}),
      table("tsat", {controle(),
                     {"AssSwHouse", "varchar(344)"},
                     // Sealed with the installation key (a sealed text is longer than the code).
                     {"CodigoAtivacao", "varchar(255)"},
                     {"NomeDll", "varchar(120)"},
                     {"Versao", "varchar(4)"},
                     {"Modelo", "varchar(20)"},
                     {"NumSerieRPS", "varchar(5)"}}),
      table("testado", {controle(),
                        {"Estado", "varchar(2)"},
                        {"Icms", "decimal(10,2)"},
                        {"Icms1", "decimal(10,2)"},
                        {"FCP", "decimal(10,2)"}}),
  };
}

namespace {
// Asks for at most one constant row, so a large table costs no more than a small one. The name is
// joined into the SQL as it stands and must be a fixed table name, as in the calls below.
bool vazia(db::Connection& c, const char* tabela) {
  return c.query(std::string("SELECT 1 FROM ") + tabela + " LIMIT 1").empty();
}
}  // namespace

// The checks are independent: a row missing from one table is added even when the others are
// filled, and a second run adds nothing. Rows already there keep their values.
void GaranteLinhasEmpresa(db::Connection& c) {
  // The key is given as 1 because the company row is known by that number. DataCadastro starts as
  // NULL, so the new row claims no registration date.
  if (vazia(c, "tempresa")) c.execute("INSERT INTO tempresa (Controle, DataCadastro) VALUES (1, NULL)");
  if (vazia(c, "tconfigemail")) c.execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
  if (vazia(c, "tmodem")) c.execute("INSERT INTO tmodem (Modelo, Porta, Baud) VALUES (0, 'COM9', '115200')");
  if (vazia(c, "tsat")) c.execute("INSERT INTO tsat (NumSerieRPS) VALUES ('00003')");
  if (vazia(c, "tcertificadodigital")) c.execute("INSERT INTO tcertificadodigital (Modelo) VALUES (NULL)");
}

}  // namespace empresa
