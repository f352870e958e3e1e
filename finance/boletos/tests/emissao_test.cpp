// A receivable's slip: the nosso número drawn once, the registration by remittance (the
// agreement's remittance numbers) or online (a driver playing the bank), the record and
// the print, reprints, the exhausted range, the four title builders, the PDF read back,
// the one-title remittances, the payment's slip stage and eight workstations at once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "BaseBoleto.h"
#include "boleto/RUDaBoleto.h"
#include "finance/boletos/TituloReceber.h"

namespace {

namespace fs = std::filesystem;
using boleto::TRUDaTipoOcorrencia;

// Binary mode keeps the CR LF pairs that the log check compares. A file that cannot be opened
// gives an empty text, on which numeroDaRemessa throws out_of_range instead of returning a number.
std::string le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The remittance number of a CNAB 400 file: header positions 111 to 117.
int numeroDaRemessa(const fs::path& p) { return std::stoi(le(p).substr(110, 7)); }

class Emissao : public BaseBoleto {};

TEST_F(Emissao, TheFirstNumberOfARangeIsUsedThenEachSlipTakesTheNextAndIsRegisteredOnce) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  const auto r1 = receber(cb, "000001"), r2 = receber(cb, "000002");
  auto a = ambiente();
  auto e = boletos::EmiteBoleto(*a, r1);
  EXPECT_TRUE(e.numerado && e.registrado && e.impresso) << s_.lastText();
  // First and current number are both 0000001 and nothing has been drawn yet, so the first slip
  // takes 0000001 itself and the current number stays put. Adding one here would lose the first
  // number of every range.
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr WHERE Controle = :pC", {{"pC", r1}}), "0000001");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000001");
  EXPECT_EQ(fs::path(e.arquivoRemessa), fs::path(remessas_) / "0000001.rem");
  EXPECT_TRUE(s_.shownContaining("Arquivo de remessa gerado com sucesso em " + e.arquivoRemessa));
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, NumOrigem, Registro) FROM tboleto"), "CR000001Remessa");
  EXPECT_EQ(numeroDaRemessa(e.arquivoRemessa), 1);

  // A second press prints again and registers nothing more.
  const auto de = boletos::EmiteBoleto(*a, r1);
  // The title already has its number and its record in `tboleto`, so both steps are passed over
  // and just the print runs.
  EXPECT_FALSE(de.registrado || de.numerado);
  EXPECT_TRUE(de.impresso);
  EXPECT_EQ(impressos_, 2);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "1");

  e = boletos::EmiteBoleto(*a, r2);
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr WHERE Controle = :pC", {{"pC", r2}}), "0000002");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000002");
  // The reprint above drew no file number, or this would be 3. Slip number and file number are
  // separate counters that happen to agree here.
  EXPECT_EQ(numeroDaRemessa(e.arquivoRemessa), 2);  // the agreement's next file number
}

TEST_F(Emissao, TheNumberKeepsTheStoredWidthAndAnExhaustedRangeRefusesOnlyNewNumbers) {
  const auto cb = convenio("0000001", "0000099", "0000100");
  const auto r1 = receber(cb, "000001"), r2 = receber(cb, "000002");
  auto a = ambiente();
  boletos::EmiteBoleto(*a, r1);
  // 0000099 plus one is written in seven digits as the column had it; "100" would no longer match
  // the width of the range.
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr WHERE Controle = :pC", {{"pC", r1}}), "0000100");
  s_.clear();
  const auto e = boletos::EmiteBoleto(*a, r2);
  // 0000100 was the last of the range, so the second title gets nothing: no number, no
  // registration, no print, and its column stays NULL.
  EXPECT_FALSE(e.numerado || e.registrado || e.impresso);
  EXPECT_EQ(s_.lastText(), "Nosso numero no cadastro de convenio bancario esgotado.");
  EXPECT_EQ(campo("SELECT IFNULL(NossoNumero, 'NULL') FROM tcontasr WHERE Controle = :pC", {{"pC", r2}}), "NULL");
  // The numbered title still reprints and exports.
  EXPECT_TRUE(boletos::EmiteBoleto(*a, r1).impresso);
  const auto pdf = (pasta_ / "exportado.pdf").string();
  EXPECT_TRUE(boletos::ExportaBoleto(*a, r1, pdf, false)) << s_.lastText();
  EXPECT_TRUE(fs::exists(pdf));
  // And as a page: the payer, the nosso número and the digitable line of the same title.
  const auto html = (pasta_ / "exportado.html").string();
  s_.clear();
  ASSERT_TRUE(boletos::ExportaBoleto(*a, r1, html, true)) << s_.lastText();
  EXPECT_EQ(s_.lastText(), "Parabens boleto no formato HTML foi exportado com sucesso.");
  // After an export the component still holds the title it drew, and only that one. The barcode
  // and the digitable line are worked out again from it, so the page is compared with the title's
  // own data and not with a text copied into the test.
  ASSERT_EQ(a->boleto->ListadeBoletos().Count(), 1);
  auto& t = a->boleto->ListadeBoletos()[0];
  auto& banco = a->boleto->Banco().BancoClass();
  const std::string linha = banco.MontarLinhaDigitavel(banco.MontarCodigoBarras(t), &t);
  const std::string pagina = le(html);
  EXPECT_NE(pagina.find(linha), std::string::npos) << linha;
  EXPECT_NE(pagina.find("0000100"), std::string::npos);
}

TEST_F(Emissao, ChecksRefuseBeforeAnythingIsWritten) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  struct Caso {
    const char* sql;
    const char* mensagem;
  };
  // One fault for each place the data comes from: the customer, the receivable, its link to an
  // agreement, and the agreement. All must be found before a number is drawn, because a number
  // drawn for a refused slip would be lost to the range.
  const Caso casos[] = {
      {"UPDATE tcli SET Cep = '8001010'", "Cep inválido, corrija no cadastro do cliente."},
      {"UPDATE tcontasr SET Total = 0.99, Valor = 0.99", "Valor minimo para emissão de boleto é 1,00."},
      {"UPDATE tcontasr SET ConvenioBancario = NULL", "O Convenio bancario tem que ser preenchido."},
      {"UPDATE tconveniobancario SET FormaRegistrar = NULL",
       "Forma de registrar no cadastro de convenio bancario indefinida."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.mensagem);
    // A fresh receivable for each case, so the count of numbered rows below speaks of this case
    // alone.
    c().execute("DELETE FROM tcontasr");
    const auto r = receber(cb, "000001");
    c().execute(k.sql);
    auto a = ambiente();
    s_.clear();
    const auto e = boletos::EmiteBoleto(*a, r);
    EXPECT_EQ(s_.lastText(), k.mensagem);
    EXPECT_FALSE(e.numerado);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE NossoNumero IS NOT NULL"), "0");
    // The customer and the agreement outlive the pass and are repaired by hand; the receivable is
    // simply made anew.
    c().execute("UPDATE tcli SET Cep = '80010100'");
    c().execute("UPDATE tconveniobancario SET FormaRegistrar = 'Remessa'");
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "0");
  EXPECT_TRUE(fs::is_empty(remessas_));
}

TEST_F(Emissao, TheFourTitleBuildersAsOneTable) {
  // The values are chosen to tell sources apart: the emission (March 1) is not today (March 2),
  // and the history has an accent, round and curly brackets, so a cleaned text differs from the
  // raw one.
  boletos::DadosTitulo d;
  d.numero = "000042";
  d.numParcela = "02";
  d.qtdParcela = "03";
  d.nossoNumero = "0000123";
  d.vencimento = {2026, 4, 10};
  d.emissao = {2026, 3, 1};
  d.total = dec("200,00");
  d.juros = dec("1,5");
  d.multa = dec("2");
  d.diasProtesto = 5;
  d.historico = "Peças (freio) {dianteiro}";
  d.carteira = "09";
  d.nomeBanco = "Bradesco";
  d.email = "cliente@exemplo.com.br";
  d.pix = "000201PIX";
  const rtl::Date hoje{2026, 3, 2}, v = d.vencimento;
  struct Caso {
    boletos::Finalidade f;
    const char* origem;
    std::string seu, mora;
    rtl::Date processamento, dataMora, limite, protesto, multa;
    std::string mensagem, pix, email;
  };
  const std::string limpo = "Pecas freio dianteiro";
  // With the due date of April 10, an issued "NC" title starts interest and fine on April 11, goes
  // to protest on April 15 and can be paid until July 9 (90 days). From origin "CRR" it has no
  // protest and a limit of April 14. Export and remittance count interest from the due date itself
  // and set no fine date. The export keeps the raw history, the remittance drops the PIX code, and
  // only the resend carries the e-mail.
  const Caso casos[] = {
      {boletos::Finalidade::Emissao, "NC", "000042", "1", d.emissao, v.addDays(1), v.addDays(90), v.addDays(5),
       v.addDays(1), limpo, "000201PIX", ""},
      {boletos::Finalidade::Emissao, "CRR", "000042", "1", d.emissao, v.addDays(1), v.addDays(4), {}, v.addDays(1),
       limpo, "000201PIX", ""},
      {boletos::Finalidade::Exportacao, "NC", "", "", hoje, v, v.addDays(4), v.addDays(5), {}, d.historico,
       "000201PIX", ""},
      {boletos::Finalidade::Remessa, "CRR", "", "", hoje, v, v.addDays(4), v.addDays(5), {}, limpo, "", ""},
      {boletos::Finalidade::Reenvio, "NC", "000042", "1", hoje, v.addDays(1), v.addDays(4), {}, v.addDays(1), limpo,
       "000201PIX", "cliente@exemplo.com.br"},
  };
  boleto::TRUDaBoleto b;
  b.Banco().SetTipoCobranca(boleto::TRUDaTipoCobranca::cobBradesco);
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(static_cast<int>(k.f)) + k.origem);
    d.docOrigem = k.origem;
    // The same component serves every pass, and the count of 1 shows that the builder empties the
    // list first; otherwise titles would pile up and go out together. The write-off occurrence is
    // passed each time to show which purposes ignore it.
    auto& t = boletos::MontaTitulo(b, d, k.f, hoje, TRUDaTipoOcorrencia::toRemessaBaixar);
    EXPECT_EQ(b.ListadeBoletos().Count(), 1);
    EXPECT_EQ(t.NumeroDocumento, "000042 02-03");
    EXPECT_EQ(t.SeuNumero, k.seu);
    EXPECT_EQ(t.CodigoMora(), k.mora);
    EXPECT_EQ(t.DataProcessamento, k.processamento);
    EXPECT_EQ(t.DataMoraJuros, k.dataMora);
    EXPECT_EQ(t.Adicionais().DataLimitePagto, k.limite);
    EXPECT_EQ(t.DataProtesto(), k.protesto);
    EXPECT_EQ(t.DataMulta, k.multa);
    ASSERT_EQ(t.Mensagem.size(), 1u);
    EXPECT_EQ(t.Mensagem[0], k.mensagem);
    EXPECT_EQ(t.QrCode().emv, k.pix);
    EXPECT_EQ(t.Sacado().Email, k.email);
    // Interest becomes an amount: 1,5% of 200,00 is 3,00. The fine stays a percentage, 2,00.
    EXPECT_EQ(t.ValorMoraJuros, dec("3,00"));
    EXPECT_EQ(t.PercentualMulta, dec("2,00"));
    EXPECT_EQ(t.LocalPagamento(), "Pagar preferêncialmente nas agências do Bradesco");
    // Only the remittance takes the occurrence it was given. The other purposes always register,
    // whatever the caller passed.
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, k.f == boletos::Finalidade::Remessa ? TRUDaTipoOcorrencia::toRemessaBaixar
                                                                              : TRUDaTipoOcorrencia::toRemessaRegistrar);
  }
}

TEST_F(Emissao, TheExportedPdfCarriesTheBarcodeAndTheDigitableLine) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  const auto r = receber(cb, "000001", "1.234,56");
  auto a = ambiente();
  s_.clear();
  // The receivable has no number and no registration yet, so the export is refused; a PDF made now
  // would show a slip the bank does not know.
  EXPECT_FALSE(boletos::ExportaBoleto(*a, r, (pasta_ / "x.pdf").string(), false));
  EXPECT_EQ(s_.lastText(), "Boleto não registrado junto ao banco.");
  boletos::EmiteBoleto(*a, r);
  const auto pdf = (pasta_ / "boleto.pdf").string();
  ASSERT_TRUE(boletos::ExportaBoleto(*a, r, pdf, false)) << s_.lastText();
  EXPECT_EQ(s_.lastText(), "Parabens boleto no formato PDF foi exportado com sucesso.");
  auto& t = a->boleto->ListadeBoletos()[0];
  const std::string codigo = a->boleto->Banco().BancoClass().MontarCodigoBarras(t);
  const std::string linha = a->boleto->Banco().BancoClass().MontarLinhaDigitavel(codigo, &t);
  // 44 digits is the length of the barcode of a Brazilian bank slip; the digitable line is built
  // from them.
  ASSERT_EQ(codigo.size(), 44u);
  // Runs a command-line tool and returns what it printed. It waits up to a minute, and a failure
  // is noted with the tool's error text while the test goes on, since a lambda that returns a
  // value cannot use ASSERT.
  const auto rodar = [](const QString& p, const QStringList& args) {
    QProcess x;
    x.start(p, args);
    EXPECT_TRUE(x.waitForFinished(60000)) << p.toStdString();
    EXPECT_EQ(x.exitCode(), 0) << p.toStdString() << x.readAllStandardError().toStdString();
    return x.readAllStandardOutput().toStdString();
  };
  // A missing tool fails the test instead of skipping it, so the barcode cannot go unread
  // unnoticed.
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils (scripts/setup)";
  ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools (scripts/setup)";
  const std::string texto = rodar("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n" << texto;
  EXPECT_NE(texto.find("1.234,56"), std::string::npos);
  EXPECT_NE(texto.find("Pagar preferêncialmente nas agências do"), std::string::npos);
  const QString base = QString::fromStdString((pasta_ / "pagina").string());
  // Draws the first page alone at 200 dpi. With -singlefile no page number is added, so the
  // picture is exactly `base` plus ".png", the name zbarimg is given next.
  rodar("pdftoppm", {"-png", "-r", "200", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf), base});
  const std::string lidos = rodar("zbarimg", {"-q", base + ".png"});
  // zbarimg puts the kind of code before the digits, "I2/5" for Interleaved 2 of 5, so this checks
  // the symbology as well as the number.
  EXPECT_NE(lidos.find("I2/5:" + codigo), std::string::npos) << lidos;
  // A slash in the company name would be taken as a folder in the path of the exported file.
  EXPECT_EQ(boletos::NomeExportacao("AUTO PEÇAS SILVA LTDA/FILIAL CENTRO", "01", "03", false).find('/'),
            std::string::npos);
}

// The bank's web service as a driver: each title answered as `aceita` says, the last
// answer's PIX code given to accepted titles, a rejection listed for the refused ones.
class BancoTeste : public boleto::TBoletoWSDriver {
 public:
  BancoTeste(boleto::TRUDaBoleto& b, bool aceita) : b_(b), aceita_(aceita) {}
  bool Enviar() override {
    for (int i = 0; i < b_.ListadeBoletos().Count(); ++i) {
      auto& t = b_.ListadeBoletos()[i];
      auto& r = t.RetornoWeb();
      r.HTTPResultCode = aceita_ ? 200 : 400;
      // The token, the user and the client secret are planted in the answer on purpose, so the
      // test can search the log for them.
      r.Header.Autenticacao = "Bearer tok-secreto-123";
      r.Header.Usuario = "usuario-banco";
      r.JSON = std::string("{\"client_secret\":\"") + b_.Cedente().CedenteWS.ClientSecret + "\"}";
      if (aceita_) {
        // The code ends in the title's own number, so a stored PIX code can be traced to the title
        // it was given for.
        t.QrCode().emv = "00020101021226PIX" + t.NossoNumero();
        r.DadosRet.IDBoleto.NossoNum = t.NossoNumero();
      } else {
        auto& j = r.CriarRejeicaoLista();
        j.Codigo = "4";
        j.Mensagem = "CEP do pagador inexistente";
      }
    }
    return aceita_;
  }
  int CodRetorno() const override { return aceita_ ? 0 : 400; }
  std::string Msg() const override { return aceita_ ? "" : "rejeitado"; }

 private:
  boleto::TRUDaBoleto& b_;
  bool aceita_;
};

TEST_F(Emissao, OnlineRegistrationRecordsTheAcceptedSlipWithItsPixAndNothingForARejection) {
  const auto cb = convenio("0000001", "0000001", "0009999", "OnLine");
  c().execute("UPDATE tconveniobancario SET ClientSecret = 'segredo-do-cliente'");
  const auto r1 = receber(cb, "000001"), r2 = receber(cb, "000002");
  // Captured by reference down to the driver, which is built anew for each send. Changing it later
  // changes the next answer without a new environment.
  bool aceita = false;
  auto a = ambiente();
  a->associaOnline = [&aceita](boleto::TRUDaBoleto& b) {
    b.CriarBoletoWS = [&aceita](boleto::TRUDaBoleto& x) { return std::make_unique<BancoTeste>(x, aceita); };
  };
  s_.clear();
  auto e = boletos::EmiteBoleto(*a, r1);
  EXPECT_FALSE(e.registrado || e.impresso);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de registrar boleto online junto ao banco."));
  EXPECT_TRUE(s_.shownContaining("CEP do pagador inexistente"));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "0");
  // The log lies under the environment's standard path, the test's folder, in "Boleto".
  const std::string log = le(pasta_ / "Boleto" / "RetornoRegistro.txt");
  EXPECT_NE(log.find("[Rejeicao0]\r\nCampo=\r\nCodigo=4\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("HTTP_Result=400"), std::string::npos);
  for (const char* segredo : {"tok-secreto-123", "usuario-banco", "segredo-do-cliente"})
    EXPECT_EQ(log.find(segredo), std::string::npos) << segredo << "\n" << log;
  // Other accounts of the machine have no read right on the log.
  EXPECT_EQ((fs::status(pasta_ / "Boleto" / "RetornoRegistro.txt").permissions() & fs::perms::others_read),
            fs::perms::none);
  EXPECT_TRUE(s_.waitMessages().end() != std::find(s_.waitMessages().begin(), s_.waitMessages().end(),
                                                   "Registrando boleto online junto ao banco aguarde..."));

  // The next press registers again with the same number; accepted, it is recorded.
  aceita = true;
  e = boletos::EmiteBoleto(*a, r1);
  // The refused attempt kept its number on the receivable, so this press draws none: the bank sees
  // the same title again and the range has no hole.
  EXPECT_FALSE(e.numerado);
  EXPECT_TRUE(e.registrado && e.impresso);
  // The component pads the number to 11 digits, so the stored 0000001 appears as 00000000001 at
  // the end of the PIX code.
  EXPECT_EQ(campo("SELECT CONCAT(Registro, '|', Pix) FROM tboleto"), "OnLine|00020101021226PIX00000000001");
  // A reprint carries the stored PIX code.
  boletos::EmiteBoleto(*a, r1);
  // Nothing is sent on a reprint, so the code can only come from the record in `tboleto`.
  EXPECT_EQ(a->boleto->ListadeBoletos()[0].QrCode().emv, "00020101021226PIX00000000001");
  boletos::EmiteBoleto(*a, r2);
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr WHERE Controle = :pC", {{"pC", r2}}), "0000002");
}

// The bank as a driver that answers each title as `respostas` says for its place in the
// list: 'A' taken, 'R' refused with a rejection, 'T' sent and no answer read (the title
// left uncertain, the send stopped as the web-service driver stops it); it notes the
// thread the requests run on.
class BancoPorTitulo : public boleto::TBoletoWSDriver {
 public:
  // Answers, thread and count are references to the fixture's members: the driver is gone after
  // each send, while the test changes the answers before it and reads the results after it.
  BancoPorTitulo(boleto::TRUDaBoleto& b, const std::string& respostas, std::thread::id& thread, int& pedidos)
      : b_(b), respostas_(respostas), thread_(thread), pedidos_(pedidos) {}
  bool Enviar() override {
    thread_ = std::this_thread::get_id();
    bool todos = true;
    for (int i = 0; i < b_.ListadeBoletos().Count(); ++i) {
      // Counted before the answer is chosen, so a request that never gets one still counts as
      // sent.
      ++pedidos_;
      auto& t = b_.ListadeBoletos()[i];
      auto& r = t.RetornoWeb();
      // Titles beyond the end of the text are refused, so a test that forgets an answer does not
      // get a registration by accident.
      const char resposta = static_cast<std::size_t>(i) < respostas_.size() ? respostas_[static_cast<std::size_t>(i)] : 'R';
      if (resposta == 'T') {
        // The mark has to be set before the throw, as nothing after it runs. The throw also ends
        // the loop, so the titles behind this one are never sent and keep no mark.
        r.ResultadoIncerto = true;
        throw std::runtime_error("o servidor não respondeu no tempo limite");
      }
      r.HTTPResultCode = resposta == 'A' ? 201 : 400;
      if (resposta == 'A') {
        r.DadosRet.IDBoleto.NossoNum = t.NossoNumero();
      } else {
        r.CriarRejeicaoLista().Mensagem = "CEP do pagador inexistente";
        todos = false;
      }
    }
    return todos;
  }
  int CodRetorno() const override { return 0; }
  std::string Msg() const override { return {}; }

 private:
  boleto::TRUDaBoleto& b_;
  const std::string& respostas_;
  std::thread::id& thread_;
  int& pedidos_;
};

// A sale "000123" of `total` paid by slips of an online agreement in `parcelas`, saved;
// its slips' receivables. The slip environment's bank answers as `respostas_` says.
class EmissaoOnline : public BaseBoleto {
 protected:
  // Goes through the real payment save, so the receivables are linked to the sale and the
  // agreement the way the program links them. The sale gets a fixed date, 2026-03-02, to keep the
  // titles' dates independent of the day of the run.
  std::vector<std::int64_t> boletosDaVenda(const char* total, int parcelas) {
    cb_ = convenio("0000001", "0000001", "0009999", "OnLine");
    venda("000123", total);
    const auto t = tipo("BOLETO ONLINE", "BOLETO", "0", 30, 30, 0, "NAO", cb_);
    c().execute("UPDATE tvenda SET Data = '2026-03-02'");
    // The sale takes "200.00" and the payment line the displayed form "200,00". The text is kept
    // in a variable because linha gets just a pointer to it.
    const std::string valor = rtl::Decimal::parsePlain(total)->display(2);
    const auto g = grava(pedido("000123", {linha(t, valor.c_str(), parcelas)}));
    EXPECT_EQ(g.linhas.size(), 1u);
    // EXPECT does not stop the function, so an empty result is caught here before index 0 is read;
    // the caller's size check then fails cleanly.
    return g.linhas.empty() ? std::vector<std::int64_t>{} : g.linhas[0].boletos;
  }
  std::unique_ptr<boletos::AmbienteBoleto> ambienteOnline() {
    auto a = ambiente();
    a->associaOnline = [this](boleto::TRUDaBoleto& b) {
      b.CriarBoletoWS = [this](boleto::TRUDaBoleto& x) {
        return std::make_unique<BancoPorTitulo>(x, respostas_, thread_, pedidos_);
      };
    };
    return a;
  }
  std::int64_t cb_ = 0;
  std::string respostas_;
  std::thread::id thread_;
  int pedidos_ = 0;
};

TEST_F(EmissaoOnline, OnlineRegistrationRunsOffTheCallingThreadBehindTheWaitScreen) {
  const auto titulos = boletosDaVenda("200.00", 2);
  ASSERT_EQ(titulos.size(), 2u);
  const auto avulso = receber(cb_, "000900");
  respostas_ = "AA";
  auto a = ambienteOnline();
  // The single slip and the payment's slip stage are separate entries, and both have to leave the
  // calling thread free while the bank is awaited.
  const std::function<void()> entradas[] = {
      [&] { boletos::EmiteBoleto(*a, avulso); },                          // "Emitir Boleto"
      [&] { boletos::EmiteBoletosPagamento(*a, "NC", "000123", titulos); },  // after the payment's save
  };
  for (const auto& emite : entradas) {
    // A default id stands for "no driver ran". Without this reset the second entry could pass on
    // the id left by the first.
    thread_ = {};
    s_.clear();
    emite();
    // The first check shows that the bank was asked at all, the second that it was not asked on
    // this thread.
    EXPECT_NE(thread_, std::thread::id{});
    EXPECT_NE(thread_, std::this_thread::get_id());
    EXPECT_NE(std::find(s_.waitMessages().begin(), s_.waitMessages().end(),
                        "Registrando boleto online junto ao banco aguarde..."),
              s_.waitMessages().end());
  }
  // One single title and two instalments, all taken.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "3");
}

TEST_F(EmissaoOnline, ThePaymentsOnlineStageRecordsEachTitleAsTheBanksAnswerToItSays) {
  // Four instalments: taken, refused, sent without an answer, never sent.
  const auto titulos = boletosDaVenda("400.00", 4);
  ASSERT_EQ(titulos.size(), 4u);
  // The text has three letters for four titles, but the fourth is never looked up because 'T'
  // stops the send.
  respostas_ = "ART";
  auto a = ambienteOnline();
  s_.clear();
  boletos::EmiteBoletosPagamento(*a, "NC", "000123", titulos);
  EXPECT_TRUE(s_.shownContaining("na próxima emissão o título será consultado no banco"));
  EXPECT_EQ(pedidos_, 3);
  // Gives "mark|record" for a receivable: "incerto" when RegistroIncerto is filled, and the
  // Registro found in `tboleto`, with a dash for whichever is absent.
  const auto estado = [&](std::int64_t k) {
    return campo("SELECT CONCAT(IF(RegistroIncerto IS NULL, '-', 'incerto'), '|', IFNULL((SELECT Registro FROM tboleto "
                 "b WHERE b.DocOrigem = r.Documento AND b.NumOrigem = r.Numero), '-')) FROM tcontasr r WHERE "
                 "r.Controle = :pC",
                 {{"pC", k}});
  };
  EXPECT_EQ(estado(titulos[0]), "-|OnLine");
  EXPECT_EQ(estado(titulos[1]), "-|-");
  EXPECT_EQ(estado(titulos[2]), "incerto|-");
  // The last title was never sent and must look like one never tried. Marking it uncertain would
  // make the next issue ask the bank about a title it has not received.
  EXPECT_EQ(estado(titulos[3]), "-|-");
  // The stage did not go through as a whole, so not even the title the bank took is printed; it
  // waits for "Emitir Boleto".
  EXPECT_EQ(impressos_, 0);

  // "Emitir Boleto" on the taken title prints it and sends nothing; the refused one and
  // the one never sent are registered on their own.
  respostas_ = "A";
  EXPECT_TRUE(boletos::EmiteBoleto(*a, titulos[0]).impresso);
  // Still 3: the record in `tboleto` is enough for the taken title, and sending it again would
  // register it twice.
  EXPECT_EQ(pedidos_, 3);
  EXPECT_TRUE(boletos::EmiteBoleto(*a, titulos[1]).registrado);
  EXPECT_TRUE(boletos::EmiteBoleto(*a, titulos[3]).registrado);
  // Two more requests, one for the refused title and one for the title never sent. The uncertain
  // one is left alone here.
  EXPECT_EQ(pedidos_, 5);
  EXPECT_EQ(estado(titulos[1]), "-|OnLine");
  EXPECT_EQ(estado(titulos[3]), "-|OnLine");
}

TEST_F(Emissao, OneTitleRemittancesRegisterOnceAndWriteOffChangingNothing) {
  const auto cb = convenio("0000001", "0000123", "0009999");
  // Comes already numbered, since these remittances use the number a title has and draw none.
  receber(cb, "000007", "100,00", {2026, 4, 1}, "NC", "0000123");
  auto a = ambiente();
  EXPECT_TRUE(boletos::GeraRemessaTitulo(*a, "CR", "000007", "toRemessaRegistrar",
                                         TRUDaTipoOcorrencia::toRemessaRegistrar));
  EXPECT_TRUE(fs::exists(fs::path(remessas_) / "toRemessaRegistrar 0000123.rem"));
  EXPECT_EQ(campo("SELECT Registro FROM tboleto"), "Remessa");
  EXPECT_EQ(impressos_, 1);
  // The record made by the first call stops a second one, and the false result goes with no
  // further print.
  EXPECT_FALSE(boletos::GeraRemessaTitulo(*a, "CR", "000007", "toRemessaRegistrar",
                                          TRUDaTipoOcorrencia::toRemessaRegistrar));
  EXPECT_EQ(impressos_, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "1");

  const std::string antes = campo("SELECT CONCAT(NossoNumeroAtual, '|', NumeroRemessa) FROM tconveniobancario");
  // False although the file is written: the result speaks of a registration made, and a write-off
  // makes none. Callers must not read it as a failure.
  EXPECT_FALSE(boletos::GeraRemessaTitulo(*a, "CR", "000007", "toRemessaBaixar", TRUDaTipoOcorrencia::toRemessaBaixar));
  const fs::path baixa = fs::path(remessas_) / "toRemessaBaixar 0000123.rem";
  ASSERT_TRUE(fs::exists(baixa));
  // The first registration used file number 1 and the repeated one 2, although it recorded
  // nothing, so the write-off is the third file.
  EXPECT_EQ(numeroDaRemessa(baixa), 3);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "1");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000123");

  receber(cb, "000008");
  s_.clear();
  EXPECT_FALSE(boletos::GeraRemessaTitulo(*a, "CR", "000008", "toRemessaRegistrar",
                                          TRUDaTipoOcorrencia::toRemessaRegistrar));
  EXPECT_EQ(s_.lastText(), "O Nosso Numero tem que ser preenchido.");
  // The file name is built from the occurrence and the slip number; with no number it would end in
  // a space before ".rem".
  EXPECT_FALSE(fs::exists(fs::path(remessas_) / "toRemessaRegistrar .rem"));
}

TEST_F(Emissao, ThePaymentsSlipStageWritesOneRemittanceForTheLineAndRecordsEachSlip) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  venda("000123", "300.00");
  const auto t = tipo("BOLETO BRADESCO", "BOLETO", "0", 30, 30, 0, "NAO", cb);
  c().execute("UPDATE tvenda SET Data = '2026-03-02'");
  // One payment line of 300,00 in three instalments, which the save turns into three receivables
  // of the same agreement.
  const auto g = grava(pedido("000123", {linha(t, "300,00", 3)}));
  ASSERT_EQ(g.linhas.size(), 1u);
  ASSERT_EQ(g.linhas[0].boletos.size(), 3u);
  auto a = ambiente();
  boletos::EmiteBoletosPagamento(*a, "NC", "000123", g.linhas[0].boletos);
  // The name carries the origin, its number and the count of slips, as the one file stands for all
  // three.
  const fs::path arq = fs::path(remessas_) / "NC 000123 3 Duplicata(s).rem";
  ASSERT_TRUE(fs::exists(arq)) << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Registro ORDER BY Controle) FROM tboleto"), "Remessa,Remessa,Remessa");
  // Ordered by key, so the instalments take their numbers in the order they were saved, starting
  // with the first of the unused range.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(NossoNumero ORDER BY Controle) FROM tcontasr"), "0000001,0000002,0000003");
  EXPECT_EQ(impressos_, 1);  // one print of the three slips
  // The file has a header, three titles and the trailer.
  std::istringstream linhas(le(arq));
  int n = 0;
  for (std::string l; std::getline(linhas, l);) ++n;
  EXPECT_EQ(n, 5);
}

TEST_F(Emissao, EightWorkstationsIssuingOnOneAgreementNeverShareANumber) {
  const auto cb = convenio("0000001", "0000001", "0099999");
  constexpr int kEstacoes = 8, kPorEstacao = 6;
  std::vector<std::int64_t> rs;
  // All 48 receivables, numbered 100000 to 100047, exist before a thread starts, so the threads
  // compete for slip numbers and nothing else.
  for (int i = 0; i < kEstacoes * kPorEstacao; ++i) rs.push_back(receber(cb, std::to_string(100000 + i).substr(0, 6)));
  std::vector<std::thread> ts;
  std::atomic<int> prontas{0};
  for (int e = 0; e < kEstacoes; ++e)
    ts.emplace_back([&, e] {
      // Each thread opens its own connection, as a workstation would. A shared one would run the
      // statements one after another and hide any race for the counter.
      db::Connection k;
      k.connect(db_.params());
      auto a = ambiente(&k);
      // Each thread reports itself and then spins until all eight have done so; otherwise the
      // first could finish its six slips before the last has connected.
      ++prontas;
      while (prontas < kEstacoes) std::this_thread::yield();
      // Station 2 takes positions 12 to 17, and so on: no receivable is issued by two stations, so
      // a shared number could only come from the draw.
      for (int i = 0; i < kPorEstacao; ++i) boletos::EmiteBoleto(*a, rs[static_cast<std::size_t>(e * kPorEstacao + i)]);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT NossoNumero) FROM tcontasr WHERE NossoNumero IS NOT NULL"),
            std::to_string(kEstacoes * kPorEstacao));
  // 48 different numbers whose highest is 0000048 leave no gap: each of 1 to 48 was used once. MAX
  // compares text, which is right here because all have seven digits.
  EXPECT_EQ(campo("SELECT MAX(NossoNumero) FROM tcontasr"), "0000048");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000048");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), std::to_string(kEstacoes * kPorEstacao));
  std::set<int> numeros;
  for (const auto& f : fs::directory_iterator(remessas_)) numeros.insert(numeroDaRemessa(f.path()));
  // The file numbers pass the same test. A set keeps one copy of equal numbers and sorts them, so
  // 48 entries with 48 as the last mean that no two files share a number.
  EXPECT_EQ(numeros.size(), static_cast<std::size_t>(kEstacoes * kPorEstacao));
  EXPECT_EQ(*numeros.rbegin(), kEstacoes * kPorEstacao);
}

}  // namespace
