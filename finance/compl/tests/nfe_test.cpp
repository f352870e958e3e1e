// A complementary note's NF-e issued against the loopback authority: the document valid
// against the NF-e 4.00 schema with the note's number in its invoice, its item shares and
// totals the note's own, the record of note, credit, archive and counter only on an
// authorising answer, the reprint, the retry that records a document the authority
// already holds without a second send, the branch state, and the stops of the content.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "sales/fiscal/tests/BaseFiscal.h"
#include "finance/compl/Complementar.h"
#include "finance/compl/NFeCompl.h"
#include "fiscal/util/ValidadorSchema.h"
#include "lib/LogotipoFiscal.h"
#include "lib/text_helpers.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "platform/testing/caminhos.h"

namespace {

using complementar::ResultadoNFe;
using rtl::Decimal;

// The parse result is dereferenced unchecked, so `s` must be a number in display form with a
// decimal comma, such as "10,00".
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Gives the text of every element opened by exactly `<tag>`, in document order. An opening tag
// with attributes is not matched, and where items and totals share a tag the total comes last.
std::vector<std::string> valores(const std::string& xml, const std::string& tag) {
  std::vector<std::string> r;
  const std::string a = "<" + tag + ">", b = "</" + tag + ">";
  for (auto i = xml.find(a); i != std::string::npos; i = xml.find(a, i + 1)) {
    const auto j = xml.find(b, i);
    // For "<vSeg>3.33</vSeg>" the opening tag has 6 characters and j - i is 10, so the 4
    // characters of the value are taken.
    r.push_back(xml.substr(i + a.size(), j - i - a.size()));
  }
  return r;
}

// The tests share one path: nota() records a note, emite() issues it and xml() reads the document
// archived for it. The connection, the authority, the scripted screen `s_` and the print counter
// are inherited.
class NFeCompl : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    // Recipient 3 is the one nota() uses, and its CpfCnpj is the number emite() passes as
    // cpfCnpjLista. The municipality code has its full seven digits, since one case below cuts it
    // to six and expects a stop.
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Pessoa, RgInscEst, Endereco, Numero, Bairro, Cidade, "
                "Estado, Cep, CodigoMunicipio, Telefone) VALUES (3, 'PNEUS SUL LTDA', '22333444000181', 'J', "
                "'ISENTO', 'RUA B', '20', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '3550308', '1133335555')");
    // Nature 10 can be issued. Nature 11 has no FinalidadeFiscal and is there for the case that
    // must stop on that.
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, FinalidadeFiscal, Tipo, GeraCredito) VALUES "
                "(10, 'OUTRAS SAIDAS', 'NORMAL', 'SAIDA', 'S'), (11, 'SEM FINALIDADE', NULL, 'SAIDA', NULL)");
    produto_ = produtoFiscal("PASTILHA DE FREIO");
  }
  // Records an outgoing note of three items and returns its number. With the default insurance the
  // total is 100,00 + 50,00 + 25,00 + 10,00 = 185,00, the figure the tests look for in the XML and
  // in tcompl.
  std::string nota(std::int64_t natureza = 10, const char* seguro = "10,00") {
    complementar::NotaCompl n;
    n.natureza = natureza;
    n.tipo = "SAIDA";
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = {2026, 3, 10};
    n.seguro = d(seguro);
    n.obs = "DEVOLUCAO PARCIAL";
    for (const char* v : {"100,00", "50,00", "25,00"}) {
      complementar::ItemCompl i;
      i.produto = produto_;
      i.descricao = "PASTILHA DE FREIO";
      i.quantidade = d("1");
      i.valor = d(v);
      i.cfop = "5949";
      i.cst = "00";
      i.aliqICMS = d("18");
      n.itens.push_back(i);
    }
    complementar::OpcoesGravacao o;
    // The day is fixed, so the note recorded does not depend on the machine's clock.
    o.hoje = {2026, 3, 10};
    return complementar::GravaCompl(c(), n, "", o).numero;
  }
  // Issues the note with the confirmation answered Yes by `tela`, the screen's service.
  ResultadoNFe emite(const std::string& numero, ui::ScriptedService& tela) {
    // The answer has to be waiting before the call, because the question is asked while
    // EmiteNFeCompl runs. `tela` is not installed as the current service here: a caller passing a
    // screen other than `s_` must do that itself, as the wait screen test does with ScopedService.
    tela.queueAnswer(ui::Answer::Yes);
    complementar::PedidoNFeCompl p;
    p.numero = numero;
    p.cpfCnpjLista = "22333444000181";
    p.pastaInstalacao = pasta_;
    // Printing is replaced by a counter, which lets a test see that a DANFE was asked for without
    // producing one.
    p.imprime = [this](fiscal::TRUDaNFe&, bool) { ++impressoes_; };
    return complementar::EmiteNFeCompl(c(), amb_.nfe, p);
  }
  ResultadoNFe emite(const std::string& numero) { return emite(numero, s_); }
  // The row is found by the note's own number and the origin 'CPT', not by the NF-e number. The
  // origin matters because cancellation events are kept in the same table under 'CAN'.
  std::string xml(const std::string& numero) {
    return campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN", {{"pN", numero}});
  }
  std::int64_t produto_ = 0;
};

TEST_F(NFeCompl, IssuedNoteIsValidAndRecordedWithItsCreditArchiveAndCounter) {
  const auto numero = nota();
  // The component keeps none of its files: the authorised document is written anyway.
  amb_.nfe.Configuracoes().Arquivos().Salvar = false;
  // An ASSERT, since all the checks below read what this issue wrote.
  ASSERT_EQ(emite(numero), ResultadoNFe::Emitida) << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal, IFNULL(Compartilhada, 'n')) FROM tcompl"),
            "NF-E|000000042|n");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal) FROM tcreditor"), "NF-E|000000042");
  // The counter stood at 41 and the note took 42. The refusal tests show it staying at 41 when
  // nothing is authorised.
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "42");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_EQ(impressoes_, 1);
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  // The message indexes Erros()[0] without a check; it is evaluated only when the expectation
  // fails, and then the list has at least one entry.
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];

  const std::string x = xml(numero);
  // The procNFe schema covers the signed note together with its protocol, which is the form the
  // archive holds; a schema for the bare note would not accept this root element.
  fiscal::TSchemaXML schema(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procNFe_v4.00.xsd");
  std::string erros;
  EXPECT_TRUE(schema.Validar(x, erros)) << erros;
  EXPECT_NE(x.find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_NE(x.find("<nFat>" + numero + "</nFat>"), std::string::npos);
  // Insurance 10,00 over three items to the cent; the totals are the items' sums and vNF the note's total.
  EXPECT_EQ(valores(x, "vSeg"), (std::vector<std::string>{"3.33", "3.33", "3.34", "10.00"}));
  EXPECT_EQ(valores(x, "vNF"), std::vector<std::string>{"185.00"});
  EXPECT_EQ(campo("SELECT Total FROM tcompl"), "185.00");
  const auto icms = valores(x, "vICMS");
  // Guards the reads of icms[0] to icms[3] below.
  ASSERT_EQ(icms.size(), 4u);  // three items and the total
  Decimal soma;
  for (int i = 0; i < 3; ++i) soma += *Decimal::parsePlain(icms[i]);
  // The sum is made in Decimal, so the comparison is exact: item values rounded one by one may not
  // leave the total a cent away from them.
  EXPECT_EQ(soma.plain(2), icms[3]);
  // The key's numeric code is not drawn from the note's number.
  const std::string chave = vendas::fiscal::ChaveDoXml(x);
  // The numeric code is the 8 digits at offset 35 of the 44-digit key, after 2 + 4 + 14 + 2 + 3 +
  // 9 + 1 digits of other fields. For a note 000001 the value ruled out is 80000001.
  EXPECT_NE(chave.substr(35, 8), "8" + lib::CompletaZeros(numero, 7));
  // The authorised document is in the NF-e folder too, whole, with no temporary file left.
  std::vector<std::filesystem::path> arquivos;
  // The whole installation folder is walked and the name only has to contain "-nfe.xml". A
  // leftover such as "x-nfe.xml.tmp" would therefore be counted too and break the size check
  // below.
  for (const auto& e : std::filesystem::recursive_directory_iterator(amb_.inst.dir.path()))
    if (e.path().filename().string().find("-nfe.xml") != std::string::npos) arquivos.push_back(e.path());
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].filename().string(), chave + "-nfe.xml");
  EXPECT_EQ(testing_support::readFile(arquivos[0]), x);

  // A second click prints the stored document again.
  s_.clear();
  // With a document archived for the note, emite() goes to the reprint: the print counter rises,
  // while the sends and the archive rows stay at one.
  EXPECT_EQ(emite(numero), ResultadoNFe::Reimpressa);
  EXPECT_EQ(impressoes_, 2);
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");
}

// The first attempt leaves the authority holding an authorised document that the program could not
// learn about. The second must find it by query and record it under the same number.
TEST_F(NFeCompl, AuthorisedButNotRecordedIsRecordedByTheNextAttemptWithoutASecondSend) {
  const auto numero = nota();
  // The note starts in branch state 'E' so that the late recording can be seen moving it to 'AF'.
  // A note without a branch state keeps NULL, as the first test checks.
  c().execute("UPDATE tcompl SET Compartilhada = 'E'");
  // The loopback authority registers the document first and only then answers with the HTTP
  // failure.
  amb_.estado.ProcessarAntesDeFalhar = true;
  amb_.estado.FalharProximas("NFeAutorizacao4", fiscal_teste::Falha::Http500, 1);
  // The query failures are switched on from inside the decision, once the document has arrived.
  // Set any earlier they would hit the query made before the send, and the document might never
  // get there. Twenty leaves room for repeated queries.
  amb_.estado.Decisao = [this](const std::string&, int) {
    amb_.estado.FalharProximas("NFeConsultaProtocolo4", fiscal_teste::Falha::Http500, 20);
    return 100;
  };
  // The outcome is unknown to the program at this point, so it must stop without archiving or
  // numbering anything, although the authority did authorise.
  EXPECT_EQ(emite(numero), ResultadoNFe::Parada);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT IFNULL(DocFiscal, 'n') FROM tcompl"), "n");
  amb_.estado.Decisao = nullptr;
  amb_.estado.ProcessarAntesDeFalhar = false;
  // Drops what is left of the twenty failures; otherwise the second attempt's query could fail as
  // well.
  amb_.estado.FalharProximas("NFeConsultaProtocolo4", fiscal_teste::Falha::Nenhuma, 0);
  // Taken as a baseline instead of assuming 1, so the check below is only about what the second
  // attempt sends.
  const int envios = amb_.estado.Contar("NFeAutorizacao4");
  ASSERT_EQ(emite(numero), ResultadoNFe::Emitida) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), envios);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', NumFiscal, Compartilhada) FROM tcompl"), "000000042|AF");
}

// The status query, the send with its receipt queries and the cancellation's calls run on
// a worker thread under the wait screen while the screen repaints; the note is recorded
// afterwards only on an authorising answer, a refusal told with nothing written.
TEST_F(NFeCompl, TheAuthorityAnswersOffTheScreensThreadUnderTheWaitScreen) {
  const auto numero = nota();
  TelaQueRepinta tela;
  // Makes `tela` the current screen service until the end of the test, in place of `s_`.
  ui::ScopedService naTela{tela};
  std::vector<ChamadaAutoridade> chamadas;
  // The observer fills `chamadas` at each status change of the component. It is called during the
  // attempts below, so both locals must stay alive until it is detached.
  amb_.nfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::stIdle);
  // Both records are emptied first, so the calls and messages checked after an attempt are that
  // attempt's alone.
  const auto emiteNaTela = [&] {
    chamadas.clear();
    tela.clear();
    return emite(numero, tela);
  };
  // Two messages stand against three services: the receipt query runs under the same wait screen
  // as the send.
  const std::vector<std::string> esperas{"Consultando NF-e junto a SEFAZ aguarde...",
                                         "Enviando NF-e para a SEFAZ aguarde..."};
  const std::vector<int> servicos{fiscal::stNFeConsulta, fiscal::stNFeRecepcao, fiscal::stNFeRetRecepcao};

  // The decision replaces the authority's answer; 539 is not an authorising status, so the attempt
  // must end as a refusal.
  amb_.estado.Decisao = [](const std::string&, int) { return 539; };
  EXPECT_EQ(emiteNaTela(), ResultadoNFe::Parada);
  ConfereChamadasForaDaTela(chamadas, servicos, std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(), esperas);
  EXPECT_TRUE(tela.shownContaining("Ação: Tentativa de emissão de NF-e Complementar.")) << tela.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT IFNULL(DocFiscal, 'n') FROM tcompl"), "n");
  // A refused attempt does not use up the number: the counter stays at 41 and the issue below
  // takes 42.
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "41");
  amb_.estado.Decisao = nullptr;

  // With the decision removed the loopback authority authorises. The same note is sent again,
  // which shows that the refusal left nothing behind to block it.
  ASSERT_EQ(emiteNaTela(), ResultadoNFe::Emitida) << tela.lastText();
  ConfereChamadasForaDaTela(chamadas, servicos, std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(), esperas);
  EXPECT_EQ(tela.openWaitScreens(), 0);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal) FROM tcompl"), "NF-E|000000042");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocOrigem = 'CPT'"), "1");
  // The authority counts authorisations by key, and the key is read from the archived document, so
  // this also ties the archive to what was authorised.
  EXPECT_EQ(amb_.estado.Autorizacoes()[vendas::fiscal::ChaveDoXml(xml(numero))], 1);

  // The cancellation.
  chamadas.clear();
  tela.clear();
  tela.queueAnswer(ui::Answer::Yes);
  // The justification is asked after the confirmation. This text has exactly 15 characters, the
  // shortest length accepted.
  tela.queueInput(std::string("ERRO DE VALORES"));
  complementar::PedidoCancelaCompl k;
  k.numero = numero;
  k.hoje = {2026, 3, 11};
  ASSERT_TRUE(complementar::CancelaNFeCompl(c(), amb_.nfe, k)) << tela.lastText();
  // The observer writes to `chamadas`, a local that goes before the fixture's component does, so
  // it is detached as soon as the last call has been recorded.
  amb_.nfe.OnStatusChange = nullptr;
  // The cancellation asks for the note's status, sends the event and asks for the status again.
  // Each of the three calls opens its own wait screen, hence three equal messages below.
  ConfereChamadasForaDaTela(chamadas, {fiscal::stNFeConsulta, fiscal::stNFeEvento, fiscal::stNFeConsulta},
                            std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(), std::vector<std::string>(3, "Processando cancelamento da NF-e junto a SEFAZ aguarde..."));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "1");
  EXPECT_EQ(campo("SELECT IFNULL(DocFiscal, 'n') FROM tcompl"), "n");
}

// Two kinds of stop are covered: a document sent and refused, and content that is stopped before
// any send. After all of them the same note must still issue.
TEST_F(NFeCompl, RefusalAndContentStopsRecordNothing) {
  const auto numero = nota();
  amb_.estado.Decisao = [](const std::string&, int) { return 539; };
  EXPECT_EQ(emite(numero), ResultadoNFe::Parada);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de emissão de NF-e Complementar.")) << s_.lastText();
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "41");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT IFNULL(DocFiscal, 'n') FROM tcompl"), "n");
  amb_.estado.Decisao = nullptr;

  // `preparo` breaks one record and `desfaz` puts it back, so the cases do not pile up and the
  // note is sound again after the last. These two are std::string because one case builds its text
  // from `produto_`.
  struct Caso {
    const char* nome;
    std::string preparo, desfaz;
    const char* mensagem;
  };
  // The faults are a nature without a purpose, a municipality code of six digits, a CEST of six
  // digits and an item pointing at product 99999.
  const Caso casos[] = {
      {"finalidade", "UPDATE tcompl SET NaturezaOperacao = 11", "UPDATE tcompl SET NaturezaOperacao = 10",
       "Erro: o tipo da finalidade para esta natureza da operação não foi informada."},
      {"municipio", "UPDATE tforn SET CodigoMunicipio = '355030'", "UPDATE tforn SET CodigoMunicipio = '3550308'",
       "Erro: campo Codigo do Municipio incompleto ou faltante no cadastro de destinatario - fornecedor."},
      {"cest", "UPDATE tproduto SET CEST = '123456'", "UPDATE tproduto SET CEST = NULL", "Erro: campo CEST invalido ou incompleto."},
      {"produto", "UPDATE titemcompl SET NumMaterial = 99999 WHERE NumItem = 2",
       "UPDATE titemcompl SET NumMaterial = " + std::to_string(produto_) + " WHERE NumItem = 2",
       "Produto: PASTILHA DE FREIO\rErro: campo Tipo Item Sped invalido, incompleto ou faltante."},
  };
  for (const auto& k : casos) {
    c().execute(k.preparo);
    // Cleared so that the message found belongs to this case and not to the one before it.
    s_.clear();
    EXPECT_EQ(emite(numero), ResultadoNFe::Parada) << k.nome;
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << k.nome << ": " << s_.lastText();
    c().execute(k.desfaz);
  }
  // The single send is the refused one at the top; none of the four content stops reached the
  // authority.
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  // The note still issues once the records are sound.
  ASSERT_EQ(emite(numero), ResultadoNFe::Emitida) << s_.lastText();
}

}  // namespace

namespace {

TEST_F(NFeCompl, CancellationByEventReleasesTheNoteAndExportWritesItsXml) {
  const auto numero = nota();
  ASSERT_EQ(emite(numero), ResultadoNFe::Emitida) << s_.lastText();
  const std::string x = xml(numero);

  // The XML export writes the archived document to the chosen file.
  testing_support::TempDir dir;
  // The file name is fixed here, so the export must write to the path returned and not to the name
  // it suggests.
  const auto destino = (dir / "nota.xml").string();
  std::string sugestao;
  // The callback plays the save dialog: its third argument is the suggested name and its result
  // the chosen path. The `false` before it asks for the XML; the DANFE test passes `true` for the
  // PDF.
  EXPECT_TRUE(complementar::ExportaNFeCompl(c(), numero, false, [&](const std::string&, const std::string&,
                                                                     const std::string& s) -> std::optional<std::string> {
    sugestao = s;
    return destino;
  }));
  EXPECT_EQ(sugestao, "NF-E 000000042 - " + vendas::fiscal::ChaveDoXml(x) + ".xml");
  EXPECT_NE(testing_support::readFile(destino).find(vendas::fiscal::ChaveDoXml(x)), std::string::npos);

  complementar::PedidoCancelaCompl p;
  p.numero = numero;
  p.hoje = {2026, 3, 11};
  int impressas = 0;
  // Counts the prints made by the cancellation. The count is 1 at the end, so the refused
  // justification printed nothing.
  p.imprime = [&](fiscal::TRUDaNFe&) { ++impressas; };
  // Fourteen characters are refused, fifteen taken.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("ERRO DE VALOR!"));
  EXPECT_FALSE(complementar::CancelaNFeCompl(c(), amb_.nfe, p));
  EXPECT_EQ(s_.lastText(), "Obrigatorio justificar com no minimo 15 digitos.");
  // The short justification stops the cancellation before any row is written. The single event
  // counted at the end shows that nothing was sent for it either.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("ERRO DE VALORES"));
  ASSERT_TRUE(complementar::CancelaNFeCompl(c(), amb_.nfe, p)) << s_.lastText();
  // The date recorded is the request's `hoje`, one day after the note's own date.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', NumOrigem, NumFiscal, Justificativa, Data) FROM tarquivofiscalcanc"),
            numero + "|000000042|ERRO DE VALORES|2026-03-11");
  // The note's archive row is gone; the event registered is kept beside the cancelled document.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocOrigem = 'CPT'"), "0");
  // The event is archived under the key of its cancellation row, padded to six digits: Controle 1
  // is looked up as '000001'. It is therefore not found by the note's number.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', a.DocFiscal, a.NumFiscal, a.Data) FROM tarquivofiscal a JOIN tarquivofiscalcanc "
                  "k ON a.NumOrigem = LPAD(k.Controle, 6, '0') WHERE a.DocOrigem = 'CAN'"),
            "NF-E|000000042|2026-03-11");
  const std::string evento = campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = 'CAN'");
  // rfind with position 0 can match only at the start of the text, so the result 0 means that the
  // document begins with this element.
  EXPECT_EQ(evento.rfind("<procEventoNFe", 0), 0u) << evento;
  // In the NF-e standard 110111 is the cancellation event, and the 135 checked below is the answer
  // for an event registered and linked to its note.
  EXPECT_NE(evento.find("<tpEvento>110111</tpEvento>"), std::string::npos);
  EXPECT_NE(evento.find("<chNFe>" + vendas::fiscal::ChaveDoXml(x) + "</chNFe>"), std::string::npos);
  EXPECT_NE(evento.find("<cStat>135</cStat>"), std::string::npos);
  EXPECT_NE(evento.find("<xJust>ERRO DE VALORES</xJust>"), std::string::npos);
  EXPECT_NE(evento.find("<Signature"), std::string::npos);
  // IFNULL is needed because CONCAT_WS skips NULLs and would hide an emptied field. The note ends
  // with no document, no number and no edit mark.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(DocFiscal, 'n'), IFNULL(NumFiscal, 'n'), IFNULL(Edit, 'livre')) FROM tcompl"),
            "n|n|livre");
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(impressas, 1);
  // A note without an NF-e has nothing to export or cancel.
  EXPECT_FALSE(complementar::ExportaNFeCompl(c(), numero, false, [](auto&, auto&, auto&) { return std::nullopt; }));
  EXPECT_FALSE(complementar::CancelaNFeCompl(c(), amb_.nfe, p));
}

// The sizes ("width x height") of the pictures a PDF holds.
std::vector<std::string> imagensDoPdf(const std::string& pdf) {
  // Needs the pdfimages program on the path.
  QProcess p;
  p.start("pdfimages", {"-list", QString::fromStdString(pdf)});
  // False as well when the program cannot start. Without this check the empty list would pass for
  // a PDF that has no pictures.
  EXPECT_TRUE(p.waitForFinished(30000));
  std::vector<std::string> r;
  const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  // The listing opens with two heading lines. In the rows after them, columns 3 and 4, counted
  // from zero, are the width and the height.
  for (int i = 2; i < linhas.size(); ++i) {
    const QStringList c = linhas[i].split(' ', Qt::SkipEmptyParts);
    // Skips the empty piece that split leaves after the last line break.
    if (c.size() > 4) r.push_back((c[3] + "x" + c[4]).toStdString());
  }
  return r;
}

TEST_F(NFeCompl, TheDanfeInPdfCarriesTheCompanysLogoFromTheProgramsSource) {
  const auto numero = nota();
  ASSERT_EQ(emite(numero), ResultadoNFe::Emitida) << s_.lastText();
  // The logo is recognised by its pixel size alone, so the size is an unusual one that no other
  // picture of the DANFE is likely to have.
  QImage logo(123, 45, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  const auto arquivoLogo = pasta_ / "logovelumarinto.jpg";
  ASSERT_TRUE(logo.save(QString::fromStdString(arquivoLogo.string()), "JPG"));
  testing_support::TempDir dir;
  // Exports the DANFE to a path without extension and reads it back with ".pdf" added, since the
  // export appends that itself. Each call uses another name, so no earlier file can be read by
  // mistake.
  const auto exporta = [&](const char* nome) {
    const std::string destino = (dir / nome).string();
    EXPECT_TRUE(complementar::ExportaNFeCompl(c(), numero, true, [&](auto&, auto&, auto&) -> std::optional<std::string> {
      return destino;
    })) << s_.lastText();
    return imagensDoPdf(destino + ".pdf");
  };
  const auto temLogo = [](const std::vector<std::string>& v) {
    return std::find(v.begin(), v.end(), "123x45") != v.end();
  };
  // No source: the DANFE goes without logo.
  EXPECT_FALSE(temLogo(exporta("sem")));
  {
    // The source is in force only while this object lives, and the inner block ends it before the
    // last export. It must be a named variable: a temporary would be gone before the export ran.
    const lib::FonteLogotipoFiscal fonte([&] { return lib::LogotipoFiscal{arquivoLogo.string(), false, "www.loja.com.br"}; });
    EXPECT_TRUE(temLogo(exporta("com")));
  }
  // The source gone with its owner, the prints go without logo again.
  EXPECT_FALSE(temLogo(exporta("depois")));
}

TEST_F(NFeCompl, ANoteTheAuthorityAlreadyHoldsAsCancelledEndsCancelledHereAndTheUserIsTold) {
  const auto numero = nota();
  ASSERT_EQ(emite(numero), ResultadoNFe::Emitida) << s_.lastText();
  const std::string chave = vendas::fiscal::ChaveDoXml(xml(numero));
  complementar::PedidoCancelaCompl p;
  p.numero = numero;
  p.hoje = {2026, 3, 11};
  int impressas = 0;
  p.imprime = [&](fiscal::TRUDaNFe&) { ++impressas; };
  // The confirmation and the justification are queued again for each attempt, after the clear, so
  // that the messages checked are that attempt's.
  const auto cancela = [&] {
    s_.clear();
    s_.queueAnswer(ui::Answer::Yes);
    s_.queueInput(std::string("ERRO DE VALORES"));
    return complementar::CancelaNFeCompl(c(), amb_.nfe, p);
  };
  // The authority registers the cancellation but its answer is lost: nothing changes here.
  amb_.estado.ProcessarAntesDeFalhar = true;
  amb_.estado.FalharProximas("NFeRecepcaoEvento4", fiscal_teste::Falha::Http500);
  EXPECT_FALSE(cancela());
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de cancelamento de NF-e Complementar.")) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal) FROM tcompl"), "NF-E|000000042");
  // The receipt is printed only for a cancellation that has been recorded here.
  EXPECT_EQ(impressas, 0);
  amb_.estado.ProcessarAntesDeFalhar = false;

  // The next attempt finds it cancelled (101): recorded without a second event, and said.
  ASSERT_TRUE(cancela()) << s_.lastText();
  // The count still includes the event whose answer was lost, so 1 means that the second attempt
  // sent none.
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_TRUE(s_.shownContaining("já constava como cancelada na SEFAZ")) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("Codigo do Status: 101")) << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', NumOrigem, NumFiscal, Justificativa) FROM tarquivofiscalcanc"),
            numero + "|000000042|ERRO DE VALORES");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocOrigem = 'CPT'"), "0");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(DocFiscal, 'n'), IFNULL(NumFiscal, 'n'), IFNULL(Edit, 'livre')) FROM tcompl"),
            "n|n|livre");
  // The event the authority registered is kept, taken from its status answer.
  const std::string evento = campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = 'CAN'");
  EXPECT_NE(evento.find("<procEventoNFe"), std::string::npos) << evento;
  EXPECT_NE(evento.find("<chNFe>" + chave + "</chNFe>"), std::string::npos);
  EXPECT_NE(evento.find("<cStat>135</cStat>"), std::string::npos);
  // The recovered cancellation prints its receipt once, like an ordinary one.
  EXPECT_EQ(impressas, 1);
  // Once cancelled here, there is nothing left to cancel.
  s_.clear();
  EXPECT_FALSE(complementar::CancelaNFeCompl(c(), amb_.nfe, p));
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
}

TEST_F(NFeCompl, ImportStoresAVerifiedNFeOnceAndForOneNoteOnly) {
  const auto a = nota();
  ASSERT_EQ(emite(a), ResultadoNFe::Emitida) << s_.lastText();
  const std::string x = xml(a);
  // Note b has the same contents and total as note a but no NF-e, so what sets it apart in the
  // refusals below is its number.
  const auto b = nota();
  setConfig("ObrigConferiArmazenaXMLComplementar", "SIM");
  // The import day, 12 March, differs from the note's 10 March, which lets the last checks tell
  // which of the two the archive row takes.
  const auto importa = [&](const std::string& numero, const std::string& bytes) {
    s_.clear();
    return complementar::ImportaNFeCompl(c(), numero, bytes, {2026, 3, 12});
  };
  // Puts the notes, the archive and the credits into one text, so that a refusal can be checked to
  // have changed none of them. A note 000001 with its NF-e reads "000001:NF-E:000000042" and one
  // without reads "000002:n:n".
  const auto estado = [&] {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS(':', Numero, IFNULL(DocFiscal, 'n'), IFNULL(NumFiscal, 'n')) ORDER BY "
                 "Numero) FROM tcompl") +
           "|" + campo("SELECT GROUP_CONCAT(NumOrigem ORDER BY Controle) FROM tarquivofiscal") + "|" +
           campo("SELECT GROUP_CONCAT(CONCAT_WS(':', NumOrigem, IFNULL(NumFiscal, 'n')) ORDER BY NumOrigem) FROM tcreditor");
  };
  // Archived for note a, the document is not taken by note b, whatever the number check says.
  setConfig("ObrigConferiArmazenaXMLComplementar", "NAO");
  const std::string antes = estado();
  EXPECT_FALSE(importa(b, x));
  EXPECT_TRUE(s_.shownContaining("ja esta armazenada no sistema para o documento CPT " + a)) << s_.lastText();
  EXPECT_EQ(estado(), antes);
  // A note that has its NF-e takes no other.
  EXPECT_FALSE(importa(a, x));
  EXPECT_TRUE(s_.shownContaining("ja possui o XML da NF-e armazenado")) << s_.lastText();

  // The archive of note a lost, its number typed by hand as another: the file comes back
  // to it with the file's number.
  c().execute("DELETE FROM tarquivofiscal");
  c().execute("UPDATE tcompl SET DocFiscal = NULL, NumFiscal = NULL");
  c().execute("UPDATE tcreditor SET DocFiscal = NULL, NumFiscal = NULL");
  // Only note a gets a document back, with the number 99 typed, which is not the file's 42. The
  // import has to replace it, not refuse it.
  c().execute("UPDATE tcompl SET DocFiscal = 'NF-E', NumFiscal = '000000099' WHERE Numero = :pN", {{"pN", a}});
  setConfig("ObrigConferiArmazenaXMLComplementar", "SIM");
  // The baseline for every refusal from here on. It is taken after the records have been emptied,
  // so it differs from `antes`.
  const std::string vazio = estado();
  std::string semProtocolo = x;
  // Cuts from the start of "<protNFe" to the end of "</protNFe>", whose own 10 characters are the
  // 10 added. The signed part of the note is untouched, so only the protocol is missing.
  semProtocolo.erase(semProtocolo.find("<protNFe"), semProtocolo.find("</protNFe>") + 10 - semProtocolo.find("<protNFe"));
  std::string editado = x;
  // The 17 characters are the whole "<vNF>185.00</vNF>" element. The XML stays well formed, but
  // its contents no longer match the signature.
  editado.replace(editado.find("<vNF>185.00</vNF>"), 17, "<vNF>195.00</vNF>");
  const std::string cnpjEmpresa = campo("SELECT CNPJ FROM tempresa");
  // Each row states the check that must speak. The edited file would not match note a's total
  // either, yet the message expected is the signature's.
  const struct {
    const char* caso;
    std::string numero, bytes, mensagem;
  } recusas[] = {
      {"not XML", a, "<nfeProc><NFe>", "Não foi possivel abrir o XML informado."},
      {"edited value", a, editado, "A assinatura da NF-e não confere"},
      {"no protocol", a, semProtocolo, "não traz o protocolo de autorização"},
      {"another note's number", b, x, "O Numero da CPT constante neste XML não é igual ao desta Nota Complementar"},
  };
  for (const auto& r : recusas) {
    EXPECT_FALSE(importa(r.numero, r.bytes)) << r.caso;
    EXPECT_TRUE(s_.shownContaining(r.mensagem)) << r.caso << ": " << s_.lastText();
    EXPECT_EQ(estado(), vazio) << r.caso;
  }
  // Another total is refused; without the setting neither number nor total is compared.
  c().execute("UPDATE tcompl SET Total = 186 WHERE Numero = :pN", {{"pN", b}});
  setConfig("ObrigConferiArmazenaXMLComplementar", "NAO");
  // The company's CNPJ is changed so that it is neither party of the document. This is refused
  // even with the setting off, when number and total are not compared.
  c().execute("UPDATE tempresa SET CNPJ = '99.888.777/0001-66'");
  EXPECT_FALSE(importa(a, x));
  EXPECT_TRUE(s_.shownContaining("nem como emitente e tambem não como destinatario")) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("como destinatario: 22333444000181")) << s_.lastText();
  c().execute("UPDATE tempresa SET CNPJ = :pC", {{"pC", cnpjEmpresa}});
  setConfig("ObrigConferiArmazenaXMLComplementar", "SIM");
  // One unit away from the file's 185.00, with the setting on again and the CNPJ restored, so the
  // total is the only thing that differs.
  c().execute("UPDATE tcompl SET Total = 186 WHERE Numero = :pN", {{"pN", a}});
  EXPECT_FALSE(importa(a, x));
  EXPECT_TRUE(s_.shownContaining("Valor total constante neste XML: 185.00")) << s_.lastText();
  EXPECT_EQ(estado(), vazio);
  c().execute("UPDATE tcompl SET Total = 185 WHERE Numero = :pN", {{"pN", a}});

  ASSERT_TRUE(importa(a, x)) << s_.lastText();
  // The typed 99 has given way to the file's 42, here and in the credit below.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal) FROM tcompl WHERE Numero = :pN", {{"pN", a}}),
            "NF-E|000000042");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal) FROM tcreditor WHERE NumOrigem = :pN", {{"pN", a}}),
            "NF-E|000000042");
  // The archive row takes the day of the import, not that of the note or of the document.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal, Data, Total) FROM tarquivofiscal"),
            "CPT|" + a + "|NF-E|000000042|2026-03-12|185.00");
  EXPECT_EQ(xml(a), x);  // byte for byte
  EXPECT_FALSE(campo("SELECT Protocolo FROM tarquivofiscal").empty());
  // The stored document is the note's: its export and reprint work from it.
  s_.clear();
  // The note has an archived document again, so emite() reprints it instead of sending a new one.
  EXPECT_EQ(emite(a), ResultadoNFe::Reimpressa);
}

}  // namespace
