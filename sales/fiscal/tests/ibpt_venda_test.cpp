// The tax-burden table at issue time: a missing table is fetched from the cloud server
// (a loopback FTP server and the maker's central database offering the version) and the
// note goes on with it; an unreadable one is deleted and reported, nothing sent.
#include <gtest/gtest.h>

#include "BaseFiscal.h"
#include "lib/AtualizaPacotesNuvem.h"
#include "lib/system_helpers.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using vendas::fiscal::EmiteNotaVenda;
using vendas::fiscal::Resultado;

// The published table in the 13-column layout.
const char* kTabela =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;"
    "versao;fonte\r\n"
    "87083090;;0;Freios;13.45;15.20;18;0;01/01/2026;31/12/2026;CD34EF;26.2.B;IBPT\r\n";

// Fixture for a sale whose tax table has to come from the server. It adds to BaseFiscal a loopback
// FTP root holding version 26.2.B, a central database that names that version, and a counter of
// download calls.
class IBPTVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    // The unreadable-table case writes its garbage under this same name, so 26.1.A is the table
    // the issue looks for locally. Removing it is what makes the issue turn to baixaIBPT.
    fs::remove(pasta_ / "TabelaIBPTaxSP26.1.A.csv");
    central_.conn().execute(
        "CREATE TABLE tversaosistema (ibptax VARCHAR(10), fipe DATE, nfse DATE, nfsex DATE, nfe DATE, mdfe DATE, "
        "gtin DATE, pgweblib DATE, libidbio DATE)");
    central_.conn().execute("INSERT INTO tversaosistema (ibptax) VALUES ('26.2.B')");
    fs::create_directories(raiz_.path() / "ibpt");
    const fs::path publicado = raiz_.path() / "ibpt" / "TabelaIBPTaxSP26.2.B.csv";
    testing_support::writeFile(publicado, kTabela);
    // The checksum is computed from the published file, so the table has to be written first. The
    // line has the sha256sum layout: hash, two spaces, file name.
    testing_support::writeFile(fs::path(publicado.string() + ".sha256"),
                               lib::Sha256Arquivo(publicado) + "  TabelaIBPTaxSP26.2.B.csv\n");
    produto_ = produtoFiscal("PASTILHA");
  }
  vendas::fiscal::PedidoNota pedidoComDownload(const std::string& numero) {
    auto p = pedido(55, numero);
    p.perguntar = false;
    // The context is built when the issue calls back, with the port the loopback server is
    // listening on. The lambda captures this, so the request must not outlive the fixture.
    p.baixaIBPT = [this] {
      ++downloads_;
      lib::ContextoNuvem ctx{c(), central_.params(), ftp_, {"127.0.0.1", servidor_.port(), "vorlen", "ftp-senha"},
                             pasta_, "12345678901234", {}, {}};
      return lib::AtualizaTabelaIBPTax(ctx);
    };
    return p;
  }
  testing_support::TempDir raiz_;
  // Has to stay below raiz_: members are built in declaration order and this initialiser uses
  // raiz_.path().
  testing_support::FtpTestServer servidor_{raiz_.path(), "vorlen", "ftp-senha"};
  testing_support::TestDatabase central_;
  net::FtpClient ftp_;
  std::int64_t produto_ = 0;
  int downloads_ = 0;
};

TEST_F(IBPTVenda, AMissingTableIsFetchedAndTheNoteIssuedWithIt) {
  const auto numero = venda(clienteFiscal(), {{produto_, "100.00"}});
  pagamento(numero, "DINHEIRO", "100.00");
  ASSERT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedidoComDownload(numero)), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(downloads_, 1);
  EXPECT_EQ(testing_support::readFile(pasta_ / "TabelaIBPTaxSP26.2.B.csv"), kTabela);
  // The configuration takes the downloaded version, not the 26.1.A it started from.
  EXPECT_EQ(campo("SELECT IBPTax FROM tconf"), "26.2.B");
  // The note's approximate taxes come from the fetched table (its key CD34EF).
  const std::string xml = campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = 'NF-E'");
  // On an item of 100.00 the national federal rate 13.45 gives 13,45 and the state rate 18 gives
  // 18,00. The imported rate 15.20 is not used, and the municipal rate of 0 leaves no amount in
  // the text.
  EXPECT_NE(xml.find("Trib aprox R$: 13,45 Fed e 18,00 Est Fonte: IBPT CD34EF."), std::string::npos) << xml;
}

TEST_F(IBPTVenda, FetchFailuresAndAnUnreadableTableStopTheIssue) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* mensagem;
  } casos[] = {
      {"servidor sem a tabela", [this] { fs::remove_all(raiz_.path() / "ibpt"); },
       "Ação: Tentativa de localizar o arquivo do IBPT.\r\rErro: não foi encontrado "},
      {"tabela ilegivel",
       [this] {
         // The explicit length of 20 is the whole literal: two control bytes and 18 characters of
         // text.
         testing_support::writeFile(pasta_ / "TabelaIBPTaxSP26.1.A.csv", std::string("\x01\x02 isto nao e tabela", 20));
       },
       "Ação: Tentativa de abrir o arquivo do IBPT."},
  };
  // The cases share one environment and run in order, so the server folder removed by the first is
  // still gone in the second. The counts of zero hold in both because neither case records a note.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    s_.clear();
    caso.prepara();
    const auto numero = venda(clienteFiscal(), {{produto_, "100.00"}});
    pagamento(numero, "DINHEIRO", "100.00");
    EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedidoComDownload(numero)), Resultado::Parada);
    EXPECT_TRUE(s_.shownContaining(caso.mensagem)) << s_.lastText();
    EXPECT_FALSE(fs::exists(pasta_ / "TabelaIBPTaxSP26.1.A.csv"));
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  }
}

}  // namespace
