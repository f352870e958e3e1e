/*
 * Checks the tax table in two ways: read from a local file, and fetched from a loopback HTTPS
 * server that also plays the product query API. Both tests use the text of `tabela()`, so both
 * expect the same five items from it. The first test goes on to the error reports, the searches
 * and the export formats; the second checks the parameters of the API call and the answer read
 * from it. The macro must stand before the httplib include, because it makes `httplib::SSLServer`
 * available.
 */
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "fiscal/lookups/RUDaIBPTax.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/testing.h"

using namespace fiscal;

namespace {

// Thirteen column names, the number that each data row is measured against.
const char* kCabecalho = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
                         "vigenciafim;chave;versao;fonte\r\n";

// Each row stands for one case: decimal comma and decimal point, an exception code, quotes inside
// plain text, a missing kind, too few columns, a kind that is no number, and a fully quoted row
// with doubled quotes. The row after the empty line must not be loaded.
std::string tabela() {
  return std::string(kCabecalho) +
         "8708309;;0;Freios e partes;13,45;15.20;18;0;01/01/2026;30/06/2026;AB12CD;26.1.A;IBPT/empresometro.com.br\r\n"
         "87083090;01;0;Freios \"Ex\" especiais;4.2;5;18;0;01/01/2026;30/06/2026;AB12CD;26.1.A;IBPT\r\n"
         "87083090;;0;Freios & <discos>;13.45;15,2;18;0;01/01/2026;30/06/2026;AB12CD;26.1.A;IBPT\r\n"
         "12345678;;;sem tipo;1;1;1;1;;;;;\r\n"
         "1;2\r\n"
         "99999999;;X;tipo ruim;1;1;1;1;;;;;\r\n"
         "\"0107\";\"\";1;\"Servico \"\"A\"\"\";1.000,50;0;0;5;01/01/2026;30/06/2026;AB12CD;26.1.A;IBPT\r\n"
         "\r\n"
         "55555555;;0;depois do vazio;1;1;1;1;;;;;\r\n";
}

}  // namespace

TEST(IBPTax, TableFileIsParsedWithItsReportsAndSearched) {
  testing_support::TempDir d;
  // Binary mode keeps the CRLF line ends exactly as `tabela()` writes them.
  std::ofstream(d / "TabelaIBPTaxSP26.1.A.csv", std::ios::binary) << tabela();
  TRUDaIBPTax t;
  std::vector<std::string> erros;
  t.OnErroImportacao = [&](const std::string&, const std::string& e) { erros.push_back(e); };
  // A failed opening must leave the object usable, since the next line opens the real file with
  // it.
  EXPECT_THROW(t.AbrirTabela(d / "nao-existe.csv"), ERUDaIBPTax);
  ASSERT_TRUE(t.AbrirTabela(d / "TabelaIBPTaxSP26.1.A.csv"));
  EXPECT_EQ(t.VersaoArquivo(), "26.1.A");
  EXPECT_EQ(t.ChaveArquivo(), "AB12CD");
  EXPECT_EQ(t.VigenciaInicio(), (rtl::Date{2026, 1, 1}));
  // Only the first data row has this longer source text, so the value shows that the table's
  // source is taken from there and not overwritten by later rows.
  EXPECT_EQ(t.Fonte, "IBPT/empresometro.com.br");
  // Four good rows and the row whose kind is no integer; the empty line ends the table.
  ASSERT_EQ(t.Itens.size(), 5u);
  EXPECT_EQ(t.Itens[0].FederalNacional.plain(2), "13.45");
  EXPECT_EQ(t.Itens[1].Descricao, "Freios \"Ex\" especiais");  // 13 fields: taken as written
  EXPECT_EQ(t.Itens[4].NCM, "0107");
  EXPECT_EQ(t.Itens[4].Descricao, "Servico \"A\"");
  EXPECT_EQ(t.Itens[4].Tabela, tabNBS);
  // With both separators present the point groups thousands and the comma marks decimals: 1.000,50
  // is 1000.50.
  EXPECT_EQ(t.Itens[4].FederalNacional.plain(2), "1000.50");
  EXPECT_EQ(t.Itens[3].NCM, "99999999");
  // The row with kind X stays in the list with its code, but the fields after the failed
  // conversion keep their defaults.
  EXPECT_TRUE(t.Itens[3].Descricao.empty());
  // The row without a kind is the fourth after the header and `1;2` the fifth; neither becomes an
  // item.
  EXPECT_EQ(erros, (std::vector<std::string>{
                       "Linha 4: Registro inválido, registro em branco!",
                       "Linha 5: Registro inválido, quantidade de colunas \"2\" diferente do esperado \"13\"!",
                       "Linha 7: 'X' não é um valor inteiro válido"}));

  EXPECT_EQ(t.Procurar("87083090")->Excecao, "01");  // the first row of the code, whatever its exception
  // Blanks around the code are ignored, and asking for an empty exception skips the row with
  // exception 01 in favour of the next one with the same code.
  EXPECT_EQ(t.Procurar(" 87083090 ", "", tabNCM)->Descricao, "Freios & <discos>");
  EXPECT_EQ(t.Procurar("87083091"), nullptr);
  EXPECT_EQ(t.Procurar("870830", true)->NCM, "8708309");  // partial: first in file order
  EXPECT_EQ(t.Procurar("8708309")->NCM, "8708309");       // exact: not the eight-digit one

  // Exports.
  const std::string txt = t.TextoExportado(exTXT);
  // Fixed columns: the code padded to ten, the exception to two, one digit for the kind, then four
  // rates of four digits with two implied decimals. So 13.45, 15.20, 18 and 0 become 1345 1520
  // 1800 0000.
  EXPECT_EQ(txt.substr(0, 29), "8708309     01345152018000000");
  EXPECT_NE(txt.find("87083090  0100420050018000000"), std::string::npos);
  const std::string xml = t.TextoExportado(exXML);
  EXPECT_NE(xml.find("<descricao>Freios &amp; &lt;discos&gt;</descricao>"), std::string::npos);
  EXPECT_NE(xml.find("<ncm>87083090</ncm><ex>01</ex>"), std::string::npos);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax><imposto>", 0), 0u);
  // CSV ends each row with a separator and DSV does not; both write the rates with a point and
  // without trailing zeros, so 15.20 comes out as 15.2.
  EXPECT_NE(t.TextoExportado(exCSV).find("\"8708309\";\"\";\"0\";\"13.45\";\"15.2\";\"18\";\"0\";\"Freios e partes\";\r\n"),
            std::string::npos);
  EXPECT_NE(t.TextoExportado(exDSV).find("\"8708309\",\"\",\"0\",\"13.45\",\"15.2\",\"18\",\"0\",\"Freios e partes\"\r\n"),
            std::string::npos);
  EXPECT_NE(t.TextoExportado(exHTML).find("<td>13,45</td>\r\n"), std::string::npos);
  t.Exportar(d / "saida.txt", exTXT);
  std::ifstream f(d / "saida.txt", std::ios::binary);
  const std::string gravado{std::istreambuf_iterator<char>(f), {}};
  EXPECT_NE(gravado.find("Servi"), std::string::npos);
  // Equal sizes show that writing to disk neither translated line ends nor changed the length of
  // the text.
  EXPECT_EQ(gravado.size(), txt.size());

  TRUDaIBPTax vazio;
  // Searching before a table is loaded is an error, unlike a code missing from a loaded table,
  // which gives a null pointer.
  EXPECT_THROW(vazio.Procurar("1"), ERUDaIBPTax);
  EXPECT_THROW(vazio.AbrirTabela(""), ERUDaIBPTax);  // no file and no download address
}

TEST(IBPTax, DownloadAndWebApiAgainstALoopbackServer) {
  fiscal_teste::CertificadosTeste certs;
  httplib::SSLServer s(certs.servidorCert.c_str(), certs.servidorChave.c_str());
  std::string consulta;
  s.Get("/tabela.csv", [](const httplib::Request&, httplib::Response& r) { r.set_content(tabela(), "text/csv"); });
  s.Get("/api/v1/produtos", [&](const httplib::Request& req, httplib::Response& r) {
    // The raw target is kept, so the percent-encoding can be compared as it was sent.
    consulta = req.target;
    r.set_content(R"({"Codigo":"87083090","UF":"SP","EX":0,"Descricao":"Freios","Nacional":13.45,"Estadual":18.0,)"
                  R"("Municipal":0.0,"Importado":15.2,"VigenciaInicio":"01/01/2026","VigenciaFim":"30/06/2026",)"
                  R"("Chave":"AB12CD","Versao":"26.1.A","Fonte":"IBPT","Valor":100.5,"ValorTributoNacional":13.51725,)"
                  R"("ValorTributoEstadual":18.09,"ValorTributoMunicipal":0.0,"ValorTributoImportado":15.276})",
                  "application/json");
  });
  // Binding comes before the thread starts, so the port is known when the base address is built.
  const int porta = s.bind_to_any_port("127.0.0.1");
  // `listen_after_bind` blocks until the server stops and therefore needs its own thread.
  std::thread th([&] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string base = "https://127.0.0.1:" + std::to_string(porta);

  TRUDaIBPTax t;
  // The server's certificate comes from the test CA, so the client has to be told about it before
  // the first download.
  t.Opcoes.caBundle = certs.ca;
  t.URLDownload = base + "/tabela.csv";
  EXPECT_TRUE(t.AbrirTabela(""));
  EXPECT_EQ(t.Itens.size(), 5u);

  t.URLAPI = base;
  EXPECT_THROW(t.API_ConsultarProduto("87083090", "SP", 0, "", "x", "UN", rtl::Decimal::fromInt(1), ""), ERUDaIBPTax);  // no token
  t.Token = "tok en&1";
  // Well formed but with a wrong last check digit: 80 where 81 is valid. Only the digit
  // calculation can refuse it.
  t.CNPJEmpresa = "11.222.333/0001-80";
  try {
    t.API_ConsultarProduto("87083090", "SP", 0, "", "x", "UN", rtl::Decimal::fromInt(1), "");
    ADD_FAILURE();
  } catch (const ERUDaIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "CNPJ configurado é inválido.");
  }
  t.CNPJEmpresa = "11.222.333/0001-81";
  EXPECT_THROW(t.API_ConsultarProduto("87083090", "SP", -1, "", "x", "UN", rtl::Decimal::fromInt(1), ""), ERUDaIBPTax);
  EXPECT_TRUE(consulta.empty());  // nothing was asked before the checks passed
  // The blanks around the code and the punctuation of the CNPJ are gone from the request below,
  // and the empty internal code leaves out its parameter altogether.
  const auto r = t.API_ConsultarProduto(" 87083090 ", "SP", 0, "", "Pastilha de freio", "UN",
                                        *rtl::Decimal::parsePlain("100.5"), "7891234567895");
  EXPECT_EQ(consulta,
            "/api/v1/produtos?token=tok%20en%261&cnpj=11222333000181&codigo=87083090&uf=SP&ex=0&descricao=Pastilha%20de"
            "%20freio&unidadeMedida=UN&valor=100.5&gtin=7891234567895");
  EXPECT_EQ(r.Codigo, "87083090");
  EXPECT_EQ(r.Nacional.plain(2), "13.45");
  // 13.51725 at four places gives 13.5173: a half is rounded up.
  EXPECT_EQ(r.ValorTributoNacional.plain(4), "13.5173");
  EXPECT_EQ(r.VigenciaFim, (rtl::Date{2026, 6, 30}));
  EXPECT_EQ(r.Fonte, "IBPT");
  t.API_ConsultarProduto("87083090", "SP", 0, "P-1", "x", "UN", rtl::Decimal::fromInt(1), "");
  EXPECT_NE(consulta.find("&codigoInterno=P-1"), std::string::npos);
  // The server must stop before the join, which otherwise would wait forever on the blocked
  // listening call.
  s.stop();
  th.join();
}
