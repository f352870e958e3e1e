/*
 * Describes three tables as plain data: correction letters, service-invoice settings and manifest
 * settings. Each entry pairs a column name with its SQL type, and nothing here touches a database;
 * the caller receives the list and decides what to do with it. Each table starts with the column
 * or columns supplied by the shared schema::controle.
 */
#include "fiscal/config/TabelasConfigFiscal.h"

namespace configfiscal {

// Builds a new list on every call, so a caller may change its copy without affecting others.
std::vector<schema::Table> TabelasConfigFiscal() {
  using schema::controle;
  using schema::table;
  // Column names are the contract with queries elsewhere that use these tables, so renaming one
  // means changing those too. The Origem index spans DocOrigem and NumOrigem together, which suits
  // finding the letters of one note. Numbers such as NumLote and NumRPS are six-character texts
  // and sort as text, "10" before "9" unless padded, while Numero in tmdfe is an integer.
  return {
      // One row per correction letter; a letter is sent once it has its date and the
      // processed event. Its sequence number is its place among the note's letters.
      table("tarquivofiscalcce",
            {controle(),
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"DocFiscal", "varchar(5)"},
             {"NumFiscal", "varchar(9)"},
             {"ArquivoFiscal", "longblob"},
             {"Data", "date"},
             {"Correcao", "text"}},
            {{"Origem", {"DocOrigem", "NumOrigem"}, false}}),
      // The web-service password is sealed with the installation key (longer than typed).
      table("tnfse", {controle(),
                      {"Descricao", "varchar(50)"},
                      {"CNAE", "varchar(9)"},
                      {"Codigo", "varchar(10)"},
                      {"Aliquota", "decimal(10,2)"},
                      {"Pasta", "varchar(15)"},
                      {"Logotipo", "blob"},
                      {"Edit", "char(1)"},
                      {"CodigoTributacaoMunicipio", "varchar(20)"},
                      {"NumLote", "varchar(6)"},
                      {"RegimeEspTributacao", "varchar(30)"},
                      {"Serie", "varchar(6)"},
                      {"SSLLib", "varchar(20)"},
                      {"SSLCryptLib", "varchar(20)"},
                      {"SSLHttpLib", "varchar(20)"},
                      {"SSLXmlSignLib", "varchar(20)"},
                      {"SSLType", "varchar(20)"},
                      {"NumRPS", "varchar(6)"},
                      {"Envio", "varchar(10)"},
                      {"ConsultaLoteAposEnvio", "char(3)"},
                      {"Impressao", "varchar(10)"},
                      {"DetalharServico", "char(3)"},
                      {"ConsultaCancelamento", "varchar(10)"},
                      {"WebUser", "varchar(65)"},
                      {"WebSenha", "varchar(255)"},
                      {"IssRetido", "varchar(14)"},
                      {"IssCalculo", "varchar(13)"},
                      {"ConsultaLoteAposEnvioTempo", "int(11)"},
                      {"IssInfMestre", "varchar(10)"},
                      {"IssInfDetalhe", "varchar(10)"},
                      {"TipoTributacao", "varchar(30)"},
                      {"ObrigCertDig", "char(3)"},
                      {"AliquotaDiv100", "char(3)"},
                      {"ConsultaEnvio", "varchar(10)"},
                      {"Ambiente", "varchar(11)"},
                      {"Componente", "varchar(9)"},
                      {"SN", "char(3)"}}),
      table("tmdfe", {controle(),
                      {"Ambiente", "varchar(11)"},
                      {"Numero", "int(11)"},
                      {"Emissao", "char(1)"},
                      {"Edit", "char(1)"}}),
  };
}

}  // namespace configfiscal
