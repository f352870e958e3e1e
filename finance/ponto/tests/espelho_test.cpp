// The monthly mirror: built once per employee and month (two workstations at once too),
// read back with pdftotext; the signature flow against a loopback HTTPS service from the
// company's creation to the signed file, with its refusals.
#include <cstdio>
#include <thread>

#include "BasePonto.h"
#include "ServicoAssinaturaTeste.h"
#include "finance/ponto/Espelho.h"
#include "finance/ponto/RPontoFechamentoJornada.h"
#include "platform/report/elements.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace {

// Returns the text of a PDF with its column layout kept. A failed pdftotext gives a marker instead
// of an exception, so the caller's search for an expected text fails and can print the marker.
std::string TextoPdf(const std::string& pdf, const testing_support::TempDir& dir) {
  testing_support::writeFile(dir / "m.pdf", pdf);
  const std::string cmd = "pdftotext -layout '" + (dir / "m.pdf").string() + "' '" + (dir / "m.txt").string() + "'";
  if (std::system(cmd.c_str()) != 0) return "<pdftotext falhou>";
  return testing_support::readFile(dir / "m.txt");
}

struct PontoEspelho : BasePonto {
  // The mirrors cover the month before this date, so the days of 03/2026 count and those of April
  // do not.
  const rtl::Date hoje{2026, 4, 10};
  testing_support::TempDir dir;
  std::int64_t ana = funcionario("ANA SOUZA", 1), bia = funcionario("BIA", 1), sem = funcionario("SEM DIAS", 2);

  void SetUp() override {
    // The company's token is stored sealed; a key file in the temporary folder keeps the sealing
    // within the test.
    secrets::setKeyFile(dir / "vorlen.key");
    // Five days for each employee: four of 08:30 and one of 07:00 make 41:00 worked against 40:00
    // expected, a balance of 01:00. The single pair spans just four hours, so a total of 41:00 in
    // the mirror shows that it sums the stored CargaHorariaTotal, not the marks.
    for (int d = 2; d <= 6; ++d)
      for (auto f : {ana, bia})
        c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, "
                  "CodigoHorario, CargaHorariaEsperada, CargaHorariaTotal, Entrada01, Saida01) VALUES (:pF, :pD, "
                  "'SEGUNDA', 1, '0001', '08:00:00', :pT, '08:00:00', '12:00:00')",
                  {{"pF", f}, {"pD", "2026-03-0" + std::to_string(d)}, {"pT", d == 6 ? "07:00:00" : "08:30:00"}});
    // This employee's one closed day lies outside March, which makes the case of an employee who
    // gets no mirror.
    c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, ClassificacaoJornada) VALUES "
              "(:pF, '2026-04-01', 1)",
              {{"pF", sem}});
  }
};

TEST_F(PontoEspelho, LastMonthsMirrorOncePerEmployeeEvenFromTwoWorkstations) {
  EXPECT_EQ(ponto::MesAnoAnterior(hoje), "03/2026");
  // January steps back to December of the year before.
  EXPECT_EQ(ponto::MesAnoAnterior({2026, 1, 5}), "12/2025");
  // The name is put in title case and the slash of the month becomes a dash, since a slash would
  // split the file name into a folder.
  EXPECT_EQ(ponto::ArquivoEspelho("/v", "ANA SOUZA", "05/2024").string(), "/v/Ponto/Ana Souza 05-2024.pdf");
  std::vector<std::thread> t;
  // Each thread opens its own connection, as a second workstation would. An exception leaving a
  // thread would end the whole test program, so the run that finds a mirror already made has to
  // finish quietly.
  for (int i = 0; i < 2; ++i)
    t.emplace_back([&] {
      db::Connection outra;
      outra.connect(tdb.params());
      ponto::ConsolidaEspelhoPonto(outra, hoje, {"AUTO PECAS LTDA"});
    });
  for (auto& x : t) x.join();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontoespelho"), 2);  // no closed day in March: no mirror
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontoespelho WHERE Funcionario = :pF", {{"pF", sem}}), 0);
  // A later run over the same month adds nothing either.
  ponto::ConsolidaEspelhoPonto(c, hoje, {"AUTO PECAS LTDA"});
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontoespelho"), 2);
  const std::string texto = TextoPdf(
      campo("SELECT Arquivo FROM tpontoespelho WHERE Funcionario = :pF AND MesAno = '03/2026'", {{"pF", ana}}), dir);
  for (const char* parte : {"Espelho de Ponto", "Referente: 03/2026", "AUTO PECAS LTDA", "ANA SOUZA",
                            "Quantidade de Registros: 5", "41:00:00", "40:00:00", "01:00:00"})
    EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
  EXPECT_EQ(texto.find("Imp:"), std::string::npos);
  EXPECT_LT(texto.find("06/03/2026"), texto.find("02/03/2026"));  // newest first
  EXPECT_EQ(texto.find("BIA"), std::string::npos);
  // The database keeps one mirror per employee and month.
  EXPECT_THROW(c.execute("INSERT INTO tpontoespelho (Funcionario, MesAno) VALUES (:pF, '03/2026')", {{"pF", ana}}),
               db::Error);
}

// The document the employee signs shows every pair its totals count, and no caption or
// value runs into the next column or past the page.
TEST_F(PontoEspelho, TheMirrorShowsEveryPairItCountsAndEachTextFitsItsColumn) {
  // A long name puts the width of its column to the test.
  const auto caio = funcionario("CAIO HENRIQUE DOS SANTOS PEREIRA", 1);
  // Three pairs of 02:00, 01:45 and 05:00 add up to the stored 08:45:00, so a mirror without the
  // third pair would not explain its own total.
  c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, "
            "CodigoHorario, CargaHorariaEsperada, CargaHorariaTotal, Entrada01, Saida01, Entrada02, Saida02, Entrada03, "
            "Saida03) VALUES (:pF, '2026-03-02', 'SEGUNDA', 1, '0001', '08:00:00', '08:45:00', '08:00:00', '10:00:00', "
            "'10:15:00', '12:00:00', '13:00:00', '18:00:00')",
            {{"pF", caio}});
  // The classification is looked up by name, so the test does not depend on its seeded number. If
  // the name were not there, no row would be inserted and the check for two lines below would stop
  // the test.
  c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, "
            "CodigoHorario, CargaHorariaEsperada) SELECT :pF, '2026-03-03', 'TERÇA', Controle, '0001', '08:00:00' FROM "
            "tpontoclassificacaojornada WHERE Nome = 'Folga Não Remunerada'",
            {{"pF", caio}});
  ponto::Relatorio r;
  r.titulo = "Espelho de Ponto";
  r.linhas = ponto::LinhasDoPeriodo(c, caio, {2026, 3, 1}, {2026, 3, 31});
  ASSERT_EQ(r.linhas.size(), 2u);
  ASSERT_EQ(r.linhas[0].tipoJornada, "Folga Não Remunerada");
  // The document is examined before it becomes a PDF, because extracted text would not show labels
  // that overlap or overflow.
  const auto doc = ponto::TF_RPontoFechamentoJornada(r);
  std::string textos;
  for (const auto& pagina : doc.pages)
    for (const auto& banda : pagina.bands) {
      // Starts empty for each band, so a label is compared only with the earlier labels of its own
      // band.
      std::vector<QRectF> ocupados;
      for (const auto& e : banda.elements) {
        const auto* l = dynamic_cast<const report::Label*>(e.get());
        if (!l || l->text.isEmpty()) continue;
        textos += l->text.toStdString() + "|";
        // An element's rectangle is relative to its band; adding the band's origin gives the
        // position on the page that the margin check needs.
        const QRectF rect = e->rect.translated(banda.origin);
        // The 0.01 here and in the margin check absorbs rounding.
        EXPECT_LE(report::Label::textWidth(l->text, l->font), rect.width() + 0.01) << l->text.toStdString();
        EXPECT_LE(rect.right(), 297 - 10 + 0.01) << l->text.toStdString();  // A4 landscape less its margin
        // Two labels clash when they intersect and share more than 0.5 in height. With one from 0
        // to 5, a label starting at 4.6 passes and one starting at 4 fails, so rows that merely
        // touch are accepted.
        for (const auto& o : ocupados)
          EXPECT_FALSE(o.intersects(rect) && rect.top() < o.bottom() - 0.5 && o.top() < rect.bottom() - 0.5)
              << l->text.toStdString();
        ocupados.push_back(rect);
      }
    }
  for (const char* t : {"Entrada 03", "Saida 03", "13:00:00", "18:00:00", "10:15:00", "08:45:00", "Qtd Realizada",
                        "Qtd Esperada", "Folga Não Remunerada"})
    EXPECT_NE(textos.find(t), std::string::npos) << t << "\n" << textos;
  EXPECT_EQ(textos.find("Entrada 04"), std::string::npos) << "no day holds a fourth pair";
  const std::string pdf = TextoPdf(ponto::PdfRelatorio(r), dir);
  for (const char* t : {"13:00:00", "18:00:00", "Qtd Esperada"}) EXPECT_NE(pdf.find(t), std::string::npos) << t;
}

// Walks one mirror through refusal, request, reminder, signed file and cancellation. The steps
// share the row k and the service's answers, each building on what the last one left, so their
// order matters.
TEST_F(PontoEspelho, SignatureFlowFromTheCompanyToTheSignedFile) {
  ponto::ConsolidaEspelhoPonto(c, hoje, {"AUTO PECAS LTDA"});
  // The first address is invalid and the second valid, so the request must carry Email2 alone.
  // Both phones are filled in to show which one a reminder uses.
  c.execute("UPDATE tfunc SET Email = 'invalido', Email2 = 'ana@loja.com.br', Celular = '11988887777', "
            "Celular2 = '11900000000' WHERE Controle = :pF",
            {{"pF", ana}});
  c.execute("INSERT INTO tempresa (Controle, EmpresaRazaoSocial, Email, CNPJ, Rua, Numero, Telefone) VALUES "
            "(1, 'AUTO PECAS LTDA', 'loja@loja.com.br', '11222333000181', 'Rua A', '10', '1133334444')");
  const std::int64_t k = conta("SELECT Controle FROM tpontoespelho WHERE Funcionario = :pF", {{"pF", ana}});
  ServicoAssinaturaTeste servico;
  std::string tokenProcesso;
  ponto::ContextoAssinatura x;
  x.servico.base = servico.base();
  x.servico.opcoes.caBundle = servico.ca();
  x.tokenParceiro = "parceiro-123";
  x.senhaAdministrador = "Adm#2026";
  x.pasta = dir.path();
  // The flow writes the company's token here, so the string must outlive x. It starts empty and
  // tsign has no row, which forces the company to be created first.
  x.tokenProcesso = &tokenProcesso;

  // The company cannot be made: reported, nothing else asked, nothing stored.
  servico.responde("POST /api/companies", 422, R"({"message":"cnpj ja cadastrado"})");
  auto r = ponto::SolicitaAssinatura(c, x, k, hoje);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.mensagem, ui::errorText("criar compania", R"({"message":"cnpj ja cadastrado"})"));
  EXPECT_EQ(servico.pedidos().size(), 1u);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tsign"), 0);
  // CONCAT-free check of the lock: a NULL Edit reads as 'livre', so the failed request left the
  // mirror unlocked.
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'livre') FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}}), "livre");

  // Setting a route again replaces its answer, so the same call that was refused now succeeds.
  servico.responde("POST /api/companies", 201, R"({"company":{"id":31,"access":{"token":"token-da-loja"}}})");
  // Answers are found without the query, so the lookups of "Ponto" and of "2026" both get folder
  // 3. The upload then goes to folder 3, and the answer with id 8 for a new folder stays unused.
  servico.responde("GET /api/folders", 200, R"({"data":[{"id":3,"name":"Ponto"}]})");
  servico.responde("POST /api/folders", 201, R"({"id":8})");
  servico.responde("POST /api/files/upload", 200, R"({"data":{"id":40,"document_key":"DK40"}})");
  servico.responde("POST /api/requests/documents", 200, R"({"data":{"signing_key":"SK40"}})");
  std::vector<std::string> etapas;
  r = ponto::SolicitaAssinatura(c, x, k, hoje, [&](const std::string& e) { etapas.push_back(e); });
  EXPECT_TRUE(r.ok) << r.mensagem;
  EXPECT_EQ(r.mensagem, "Parabens solicitação enviada com sucesso.");
  EXPECT_EQ(tokenProcesso, "token-da-loja");
  const std::string guardado = campo("SELECT Token FROM tsign");
  EXPECT_TRUE(secrets::isSealed(guardado));
  EXPECT_EQ(secrets::open(guardado).value_or(""), "token-da-loja");
  const auto p = servico.pedidos();
  ASSERT_EQ(p.size(), 6u);  // the refused company, then company, two folder lookups, upload, request
  EXPECT_EQ(p[1].autorizacao, "Bearer parceiro-123");
  // The # has to travel as %23; left bare in a URL it would start the fragment and cut the
  // password short.
  EXPECT_NE(p[1].alvo.find("password=Adm%232026"), std::string::npos);
  EXPECT_EQ(p[2].metodo + " " + p[2].alvo, "GET /api/folders?name=Ponto");
  EXPECT_EQ(p[2].autorizacao, "Bearer token-da-loja");
  EXPECT_EQ(p[3].alvo, "/api/folders?name=2026");
  // The year's folder is listed here too (the service answers with "Ponto"): it is used.
  EXPECT_EQ(p[4].metodo + " " + p[4].alvo, "POST /api/files/upload");
  // The upload sends the bare token, while the folder calls put "Bearer" before it.
  EXPECT_EQ(p[4].autorizacao, "token-da-loja");
  EXPECT_EQ(p[4].campos[0], (std::pair<std::string, std::string>{"name", "Ana Souza 03-2026.pdf"}));
  EXPECT_EQ(p[4].campos[2], (std::pair<std::string, std::string>{"folder", "3"}));
  // rfind with position 0 tests only the beginning of the string, so this checks that the upload
  // starts as a PDF does.
  EXPECT_EQ(p[4].arquivo.rfind("%PDF", 0), 0u);
  const auto corpo = nlohmann::json::parse(p[5].corpo);
  EXPECT_EQ(corpo["document_key"], "DK40");
  EXPECT_EQ(corpo["email"], nlohmann::json::array({"ana@loja.com.br"}));
  EXPECT_EQ(corpo["width_page"], "1123");
  EXPECT_EQ(corpo["fields"].size(), 1u);
  EXPECT_EQ(corpo["fields"][0][0]["yPos"], 668);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocId, DocKey, SignKey, DataSolicitacao) FROM tpontoespelho WHERE Controle = "
                  ":pC",
                  {{"pC", k}}),
            "40|DK40|SK40|2026-04-10");
  EXPECT_EQ(etapas.front(), "Consultando estrutura da companhia aguarde...");
  // Asked again: no second upload, no second request, no company.
  const auto antes = servico.pedidos().size();
  r = ponto::SolicitaAssinatura(c, x, k, hoje);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(servico.pedidos().size(), antes + 2);  // only the two folder lookups

  // Reminders go to Celular; a locked row is refused.
  servico.responde("POST /api/reminders/sms", 200, "{}");
  EXPECT_EQ(ponto::RelembraSolicitacao(c, x, k, ponto::Canal::SMS).mensagem, "Parabens SMS enviado com sucesso.");
  EXPECT_EQ(servico.pedidos().back().alvo, "/api/reminders/sms?signing_key=SK40&phone=11988887777");
  // Edit = 'E' stands for a lock held by another user. It is cleared again below, since the
  // following steps work on the same row.
  c.execute("UPDATE tpontoespelho SET Edit = 'E' WHERE Controle = :pC", {{"pC", k}});
  EXPECT_EQ(ponto::CancelaSolicitacao(c, x, k).mensagem, "Este registro esta sendo excluido por outro usuario.");
  c.execute("UPDATE tpontoespelho SET Edit = NULL WHERE Controle = :pC", {{"pC", k}});

  // The check: signed with a success entry, but the download is an error body: nothing stored.
  const std::string original = campo("SELECT Arquivo FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}});
  servico.responde("GET /api/requests", 200, R"({"data":[{"status":"Signed"}]})");
  // The two entries have different days, so the stored signature date of 12 April shows that it
  // comes from the "success" entry and not from the "view" of the 11th.
  servico.responde("GET /api/histories/DK40", 200,
                   R"({"data":[{"type":"view","time":"2026-04-11 09:00:00"},{"type":"success","time":"2026-04-12 10:30:00"}]})");
  servico.responde("GET /api/files/download/DK40", 500, R"({"message":"erro interno"})");
  // The result counts the mirrors completed: 0 while the download fails, 1 once the file arrives.
  EXPECT_EQ(ponto::ConsultaRetornoSolicitacoes(c, x, {k}), 0);
  EXPECT_EQ(campo("SELECT Arquivo FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}}), original);
  EXPECT_EQ(campo("SELECT IFNULL(DataAssinatura, 'N') FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}}), "N");
  // A signed PDF past 65,535 bytes is stored whole.
  const std::string assinado = "%PDF-1.7\n" + std::string(120000, 'x');
  // The body is 9 + 120,000 = 120,009 bytes, more than a plain BLOB holds; the Arquivo column is a
  // mediumblob. The length and the copy on disk are both compared with it.
  servico.responde("GET /api/files/download/DK40", 200, assinado, "application/pdf");
  EXPECT_EQ(ponto::ConsultaRetornoSolicitacoes(c, x, {k}), 1);
  EXPECT_EQ(campo("SELECT DataAssinatura FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}}), "2026-04-12");
  EXPECT_EQ(conta("SELECT LENGTH(Arquivo) FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}}),
            static_cast<std::int64_t>(assinado.size()));
  EXPECT_EQ(testing_support::readFile(ponto::ArquivoEspelho(dir.path(), "ANA SOUZA", "03/2026")), assinado);

  // Cancelling keeps DocKey and the request date.
  servico.responde("POST /api/requests/cancelled", 200, "{}");
  EXPECT_EQ(ponto::CancelaSolicitacao(c, x, k).mensagem, "Parabens solicitação cancelada com sucesso.");
  // CONCAT_WS skips NULL values, so without IFNULL the cleared SignKey would vanish from the text
  // instead of showing as N.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocKey, IFNULL(SignKey, 'N'), DataSolicitacao) FROM tpontoespelho WHERE "
                  "Controle = :pC",
                  {{"pC", k}}),
            "DK40|N|2026-04-10");
}

TEST_F(PontoEspelho, WaitingRequestsNotSignedAreLeft) {
  ponto::ConsolidaEspelhoPonto(c, hoje, {"AUTO PECAS LTDA"});
  // Setting the keys by hand makes both mirrors look requested, so the test needs no company,
  // upload or request.
  c.execute("UPDATE tpontoespelho SET DocKey = 'DK1', SignKey = 'SK1'");
  ServicoAssinaturaTeste servico;
  std::string token = "t";
  ponto::ContextoAssinatura x;
  x.servico.base = servico.base();
  x.servico.opcoes.caBundle = servico.ca();
  x.pasta = dir.path();
  x.tokenProcesso = &token;
  std::vector<std::int64_t> todos;
  for (const auto& l : c.query("SELECT Controle FROM tpontoespelho")) todos.push_back(l["Controle"].asInt());
  servico.responde("GET /api/histories/DK1", 200, R"({"data":[{"type":"view","time":"2026-04-11 09:00:00"}]})");
  // Even "Signed" must count 0 here, because the history holds just a "view" entry and no
  // "success" one.
  for (const char* status : {"Pending", "Declined", "Cancelled", "Signed"}) {
    // The pieces join into a complete body, for example {"data":[{"status":"Pending"}]}.
    servico.responde("GET /api/requests", 200, std::string(R"({"data":[{"status":")") + status + "\"}]}");
    EXPECT_EQ(ponto::ConsultaRetornoSolicitacoes(c, x, todos), 0) << status;
  }
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontoespelho WHERE DataAssinatura IS NOT NULL"), 0);
  // The download route has no answer set and would give 404, which also leaves DataAssinatura
  // empty. Only the recorded requests can show that no download was tried.
  for (const auto& p : servico.pedidos())
    if (p.alvo.rfind("/api/files/download", 0) == 0) ADD_FAILURE() << "downloaded without a success entry";
}

}  // namespace
