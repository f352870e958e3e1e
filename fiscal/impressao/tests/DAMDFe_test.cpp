// The DAMDFE and the MDF-e event print, filled from manifests of the MDF-e component:
// a road manifest written to XML and read back, as a stored manifest is reprinted,
// printed through the component's print hooks to PDF and read back with pdftotext and
// zbarimg.
#include "fiscal/impressao/RUDaMDFeDAMDFe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"

#undef emit  // the manifest's issuer group is named emit

namespace fiscal {
namespace {

using namespace teste;
namespace mt = mdfe::teste;

// Writes the key in blocks of four parted by blanks, the form the event print shows: 44 digits
// become 11 groups. The last block may be shorter, since substr stops at the end.
std::string ChaveEmGrupos(const std::string& chave) {
  std::string r;
  for (std::size_t i = 0; i < chave.size(); i += 4) r += (r.empty() ? "" : " ") + chave.substr(i, 4);
  return r;
}

// The XML of the road manifest of the MDF-e tests, authorised, with its QR text.
std::string XMLAutorizado(int cStat = 100) {
  mdfe::TRUDaMDFe c;
  mdfe::Manifesto& item = c.Manifestos.Add();
  item.MDFe() = mt::Manifesto(mdfe::moRodoviario);
  // The first GerarXML is needed for the key, which NumID supplies to the QR text below. The
  // second, after the protocol is filled in, puts both into the XML that is returned.
  item.GerarXML();
  mdfe::TMDFe& m = item.MDFe();
  m.infMDFeSupl.qrCodMDFe = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + item.NumID() + "&tpAmb=2";
  m.procMDFe.cStat = cStat;
  m.procMDFe.nProt = "935260000001234";
  m.procMDFe.dhRecbto = mt::DH(2026, 12, 16, 9, 20, 5);
  m.procMDFe.xMotivo = "Autorizado o uso do MDF-e";
  item.GerarXML();
  return item.XMLOriginal();
}

// One component linked to one print that writes into its own temporary folder. Members are
// destroyed in reverse order, so the print goes before the component it is linked to, and the
// folder last.
struct Impressao {
  QTemporaryDir dir;
  mdfe::TRUDaMDFe componente;
  TRUDaMDFeDAMDFeRL damdfe;
  Impressao() {
    // A preview would open a window and wait for a user.
    damdfe.MostraPreview = false;
    damdfe.setPathPDF(dir.path().toStdString() + "/");
    // A fixed printing moment lets a test compare the printed date and time literally.
    damdfe.MomentoImpressao = {{2026, 12, 17}, {9, 0, 0}};
    damdfe.setRUDaMDFe(&componente);
  }
  // Loads one authorised manifest with the given status and returns the last of the collection,
  // the one just added.
  mdfe::Manifesto& Carregar(int cStat = 100) {
    componente.Manifestos.LoadFromString(XMLAutorizado(cStat));
    return componente.Manifestos[componente.Manifestos.Count() - 1];
  }
};

// Five keys fill the lines as 1 and 2, 3 and 4, then 5 alone, followed by the blank separator:
// four lines in all.
TEST(DAMDFe, DocumentosDeUmMunicipioEmDuasColunas) {
  mdfe::TinfMunDescargaCollectionItem d;
  d.xMunDescarga = "CURITIBA";
  for (int i = 1; i <= 5; ++i) d.infNFe.New().chNFe = mt::Chave(55, i);
  const auto linhas = TRUDaMDFeDAMDFeRL::LinhasDocumentos(d, "11222333000181");
  ASSERT_EQ(linhas.size(), 4u) << "three lines and the blank separator";
  const std::string e1 = "NF-e          " + FormatarChaveAcesso(d.infNFe[0].chNFe);
  const std::string e2 = "NF-e          " + FormatarChaveAcesso(d.infNFe[1].chNFe);
  EXPECT_EQ(linhas[0], e1 + std::string(9, ' ') + e2);
  // The gap of nine blanks between the columns stays after a lone left entry, so the comparison
  // must include it.
  EXPECT_EQ(linhas[2], "NF-e          " + FormatarChaveAcesso(d.infNFe[4].chNFe) + std::string(9, ' '))
      << "the last line has only a left entry";
  EXPECT_EQ(linhas[3], " ");
}

TEST(DAMDFe, LigacaoNosDoisSentidos) {
  // Held by pointer so that the test can destroy the component while a print is still linked to
  // it.
  auto componente = std::make_unique<mdfe::TRUDaMDFe>();
  componente->Manifestos.LoadFromString(XMLAutorizado());
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message and rethrows, because EXPECT_THROW checks only the
          // type and needs to see the exception itself.
          componente->Manifestos[0].ImprimirPDF();
        } catch (const mdfe::ERUDaMDFeException& e) {
          EXPECT_STREQ(e.what(), "Componente DAMDFE não associado.");
          throw;
        }
      },
      mdfe::ERUDaMDFeException);
  {
    // The inner scope ends the life of this print while the component lives on, which the check
    // after the block relies on.
    TRUDaMDFeDAMDFeRL d;
    componente->setDAMDFE(&d);
    EXPECT_EQ(d.RUDaMDFe(), componente.get()) << "linking the component links the print back";
    mdfe::TRUDaMDFe outro;
    d.setRUDaMDFe(&outro);
    EXPECT_EQ(componente->DAMDFE(), nullptr) << "the old component lets go";
    EXPECT_EQ(outro.DAMDFE(), &d);
    // Links the print back to the first component, so that this is the link to be undone when the
    // scope closes.
    d.setRUDaMDFe(componente.get());
    EXPECT_EQ(outro.DAMDFE(), nullptr);
  }
  EXPECT_EQ(componente->DAMDFE(), nullptr) << "a freed print unlinks itself";
  TRUDaMDFeDAMDFeRL d;
  d.setRUDaMDFe(componente.get());
  // The opposite order: the component goes first and the print must not keep pointing to it.
  componente.reset();
  EXPECT_EQ(d.RUDaMDFe(), nullptr) << "a freed component unlinks itself";
}

// Follows a stored manifest from load to PDF and reads the result back in two ways: the text, and
// the codes as a scanner sees them.
TEST(DAMDFe, PdfDoManifestoCarregadoComQRCodeEBarras) {
  Impressao imp;
  mdfe::Manifesto& item = imp.Carregar();
  const std::string chave = item.NumID();
  item.ImprimirPDF();
  // With no name given, the file is named after the key with the suffix "-mdfe.pdf".
  EXPECT_EQ(imp.damdfe.ArquivoPDF(), imp.dir.path().toStdString() + "/" + chave + "-mdfe.pdf");
  const std::string t = Junto(TextoPDF(imp.damdfe.ArquivoPDF()));
  for (const std::string& esperado :
       {std::string("DAMDFE"), std::string("AUTO PECAS VORLEN LTDA"), std::string("000.000.123"),
        std::string("MODAL RODOVIÁRIO DE CARGA"), std::string("QTDE NF-e"), std::string("1.234,5000"),
        std::string("PESO TOTAL (Kg)"), std::string("935260000001234 16/12/2026 09:20:05"),
        FormatarChaveAcesso(chave), std::string("ABC-1D23 - SP"), std::string("XYZ-9K87 - SC"),
        std::string("87654321"), std::string("JOSE DA SILVA"), std::string("123.456.789-09"),
        std::string("Município de Descarregamento: PORTO ALEGRE"), std::string("TOMADOR SERVICO"),
        std::string("SEGURADORA TESTE"), std::string("AP-1"), std::string("Entrega em horario comercial"),
        std::string("NF-e " + FormatarChaveAcesso(mt::Chave(55, 1))),
        std::string("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string("1/1")})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  // Decoding the drawn symbols proves that they can be read and hold the right content, which the
  // text search cannot show. Each entry starts with the type of symbol.
  const QStringList codigos = CodigosPDF(imp.damdfe.ArquivoPDF());
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + chave))) << codigos.join(' ').toStdString();
  EXPECT_TRUE(codigos.contains(QString::fromStdString("QR-Code:" + item.MDFe().infMDFeSupl.qrCodMDFe)))
      << codigos.join(' ').toStdString();
}

// Every caption and value of the DAMDFE fits its box: the issue date's caption no longer
// runs into the next box.
TEST(DAMDFe, TextosCabemNasCaixas) {
  Impressao imp;
  mdfe::Manifesto& item = imp.Carregar();
  // Every text that does not fit becomes a failure of its own, so one run lists them all instead
  // of stopping at the first.
  for (const std::string& cortado : TextosQueNaoCabem(imp.damdfe.DocumentoPDF(item.MDFe()))) ADD_FAILURE() << cortado;
  item.ImprimirPDF();
  // Setting MANTER_PDF keeps a copy for inspection, since the temporary folder disappears with the
  // test. QFile::copy does not overwrite, so an earlier damdfe.pdf has to be removed first.
  if (qEnvironmentVariableIsSet("MANTER_PDF"))
    QFile::copy(QString::fromStdString(imp.damdfe.ArquivoPDF()), QDir::temp().filePath(QStringLiteral("damdfe.pdf")));
  const std::string t = Junto(TextoPDF(imp.damdfe.ArquivoPDF()));
  for (const char* legenda : {"DATA E HORA DE EMISSÃO", "UF Carrega", "UF Descar.", "MODELO", "SÉRIE", "NÚMERO", "FOLHA"})
    EXPECT_NE(t.find(legenda), std::string::npos) << legenda;
}

// The status message comes from cStat or from the print's own flags: with cStat 100 the flags
// Cancelada and Encerrado decide the text. Status 204 expects the beginning of the xMotivo stored
// by XMLAutorizado.
TEST(DAMDFe, SituacaoNoRodape) {
  struct Caso {
    int cStat;
    bool cancelada, encerrado;
    const char* msg;
  };
  for (const Caso& c : {Caso{0, false, false, "MDF-E NÃO ENVIADO PARA SEFAZ"}, Caso{101, false, false, "MDF-e CANCELADO"},
                        Caso{100, true, false, "MDF-e CANCELADO"}, Caso{100, false, true, "MDF-e ENCERRADO"},
                        Caso{110, false, false, "MDF-e DENEGADO"}, Caso{204, false, false, "Autorizado o uso"}}) {
    // A new set for each case, so no flag or loaded manifest carries over from the one before.
    Impressao imp;
    mdfe::Manifesto& item = imp.Carregar(c.cStat);
    imp.damdfe.Cancelada = c.cancelada;
    imp.damdfe.Encerrado = c.encerrado;
    item.ImprimirPDF();
    EXPECT_NE(Junto(TextoPDF(imp.damdfe.ArquivoPDF())).find(c.msg), std::string::npos) << c.cStat << " " << c.msg;
  }
}

// Covers the three ways to print a collection: one file for each manifest, one chosen manifest,
// and a single stream with all of them. A null manifest stands for the whole collection.
TEST(DAMDFe, ColecaoInteiraUmArquivoPorManifesto) {
  Impressao imp;
  imp.damdfe.ImprimirDAMDFe(nullptr);  // nothing loaded: nothing printed, nothing raised
  mdfe::Manifesto& a = imp.Carregar();
  const std::string chaveA = a.NumID();
  // The number and the code are both part of the access key, so changing them gives the second
  // manifest another key and thus another file name.
  auto segundo = mt::Manifesto(mdfe::moRodoviario);
  segundo.Ide.nMDF = 124;
  segundo.Ide.cMDF = 30481632;
  mdfe::Manifesto& b = imp.componente.Manifestos.Add();
  b.MDFe() = segundo;
  // This manifest was filled in memory, not loaded, so its XML is generated here before NumID and
  // the print need the key.
  b.GerarXML();
  imp.componente.Manifestos.ImprimirPDF();
  const std::string pasta = imp.dir.path().toStdString() + "/";
  // After printing a collection, ArquivoPDF holds one name per line, and the split gives them back
  // as a list.
  const std::vector<std::string> nomes = mdfe::DividirLinhasPDF(imp.damdfe.ArquivoPDF());
  ASSERT_EQ(nomes, (std::vector<std::string>{pasta + chaveA + "-mdfe.pdf", pasta + b.NumID() + "-mdfe.pdf"}))
      << "every file written, in the collection's order";
  EXPECT_NE(Junto(TextoPDF(nomes[0])).find("000.000.123"), std::string::npos);
  EXPECT_NE(Junto(TextoPDF(nomes[1])).find("000.000.124"), std::string::npos);
  const auto [titulo, chaves] = Informacoes(nomes[1]);
  EXPECT_EQ(titulo, "DAMDFe - MDFe nº 000.000.124");
  EXPECT_EQ(chaves, "Número:000.000.124; Data de emissão: 16/12/2026; CNPJ: " + b.MDFe().emit.CNPJCPF)
      << "the issuer's CNPJ as stored";

  // One manifest asked for: its name alone.
  imp.componente.Manifestos[0].ImprimirPDF();
  // The list of the previous print is replaced, not extended.
  EXPECT_EQ(imp.damdfe.ArquivoPDF(), pasta + chaveA + "-mdfe.pdf");

  // A stream gets one PDF with both manifests and the first one's information.
  QTemporaryDir outra;
  const QString arquivo = outra.filePath(QStringLiteral("todos.pdf"));
  {
    // The block closes the file before pdftotext opens it, so that nothing is left in the write
    // buffer.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    imp.damdfe.ImprimirDAMDFePDF(&f, nullptr);
  }
  const std::string t = Junto(TextoPDF(arquivo.toStdString()));
  EXPECT_NE(t.find("000.000.123"), std::string::npos);
  EXPECT_NE(t.find("000.000.124"), std::string::npos);
  EXPECT_EQ(Informacoes(arquivo.toStdString()).first, "DAMDFe - MDFe nº 000.000.123");
}

// The column of the first ':' on the line of pdftotext's layout that holds `texto`; -1
// when no line does.
int ColunaDosDoisPontos(const std::string& layout, const std::string& texto) {
  std::size_t inicio = 0;
  while (inicio < layout.size()) {
    // The last line may lack a line break: find then returns npos, and the minimum turns that into
    // the end of the text.
    const std::size_t fim = std::min(layout.find('\n', inicio), layout.size());
    const std::string linha = layout.substr(inicio, fim - inicio);
    const std::size_t p = linha.find(texto);
    // The column is counted in characters, not bytes. In "Código" the accented letter takes two
    // bytes in UTF-8, so a byte count would place its colon one column too far. The search for ':'
    // starts at the caption, skipping any earlier one on the line.
    if (p != std::string::npos) return static_cast<int>(QString::fromStdString(linha.substr(0, linha.find(':', p))).size());
    inicio = fim + 1;
  }
  return -1;
}

// Prints a closing event whose key belongs to a loaded manifest, so the boxes of the manifest and
// of the issuer are filled from it. Later the same event is printed with a key that matches
// nothing.
TEST(DAMDFe, EventoDeEncerramentoComOManifestoDaChave) {
  Impressao imp;
  imp.damdfe.Sistema = "Vorlen Gestão";
  imp.damdfe.Usuario = "MARIA";
  const std::string chave = imp.Carregar().NumID();
  auto& e = imp.componente.EventoMDFe.Evento.New();
  // The id is "ID", the event type 110112, the key and the sequence 01. The expected file name
  // further down is this id without its first two letters.
  e.InfEvento.Id = "ID110112" + chave + "01";
  e.InfEvento.chMDFe = chave;
  e.InfEvento.CNPJCPF = "11222333000181";
  e.InfEvento.tpEvento = teEncerramento;
  e.InfEvento.nSeqEvento = 1;
  e.InfEvento.tpAmb = taHomologacao;
  e.InfEvento.dhEvento = {{2026, 12, 18}, {18, 0, 0}};
  e.InfEvento.detEvento.nProt = "935260000001234";
  e.InfEvento.detEvento.dtEnc = {{2026, 12, 18}, {}};
  e.InfEvento.detEvento.cUF = 43;
  e.InfEvento.detEvento.cMun = 4314902;
  // The answer of the authority supplies the status, the protocol and the registration time, which
  // differs by five seconds from the event's own so the two cannot be confused.
  e.RetInfEvento.chMDFe = chave;
  e.RetInfEvento.nSeqEvento = 1;
  e.RetInfEvento.cStat = 135;
  e.RetInfEvento.xMotivo = "Evento registrado";
  e.RetInfEvento.nProt = "935260000009999";
  e.RetInfEvento.dhRegEvento = {{2026, 12, 18}, {18, 0, 5}};
  imp.componente.ImprimirEventoPDF();
  const std::string pdf = imp.damdfe.ArquivoPDF();
  EXPECT_EQ(pdf, imp.dir.path().toStdString() + "/110112" + chave + "01-procEventoMDFe.pdf");
  // The layout text is kept as it is for the column check, while the joined form serves the
  // searches for content.
  const std::string layout = TextoPDF(pdf);
  std::string t = Junto(layout);
  for (const std::string esperado :
       {"ENCERRAMENTO", "Não possui valor fiscal, simples representação do Encerramento indicado abaixo.",
        "CONSULTE A AUTENTICIDADE DO ENCERRAMENTO NO SITE DA SEFAZ AUTORIZADORA.",
        "MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e", "000.000.123", "16/12/2026",
        // the manifest's and issuer's own fields
        "RUA DAS OFICINAS, 100", "CENTRO", "01001-000", "SAO PAULO - SP", "(11)3333-4444", "110042490114",
        "AUTO PECAS VORLEN LTDA", "ORGÃO", "DESCRIÇÃO DO EVENTO", "Encerramento", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
        "135 - Evento registrado", "935260000009999 18/12/2026 18:00:05",
        "Protocolo do MDFe Encerrado: 935260000001234", "Data do Encerramento : 18/12/2026",
        "Código da UF : 43", "Código do Município : 4314902", "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL",
        "DATA E HORA DA IMPRESSÃO: 17/12/2026 09:00:00", "Vorlen Gestão - MARIA"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
  EXPECT_NE(t.find(ChaveEmGrupos(chave)), std::string::npos) << t;
  // The description's captions line up in the fixed-pitch memo.
  const int coluna = ColunaDosDoisPontos(layout, "Protocolo do MDFe Encerrado");
  // Must come before the comparisons: if the captions were missing, each column would be -1 and
  // the equality would hold for nothing.
  EXPECT_GT(coluna, 0) << layout;
  for (const char* l : {"Data do Encerramento", "Código da UF", "Código do Município"})
    EXPECT_EQ(ColunaDosDoisPontos(layout, l), coluna) << l << "\n" << layout;
  EXPECT_TRUE(CodigosPDF(pdf).contains(QString::fromStdString("CODE-128:" + chave)));
  const auto [titulo, palavras] = Informacoes(pdf);
  EXPECT_EQ(titulo, "DAMDFe EVENTO - MDFe " + chave);
  // The issue date and the CNPJ are those of the event, 18/12/2026, not the manifest's 16/12/2026.
  EXPECT_EQ(palavras, "Número: 000.000.001; Data de emissão: 18/12/2026; CNPJ: 11222333000181");

  // An event of a key not loaded prints without the manifest's and the issuer's boxes.
  e.InfEvento.chMDFe = mt::Chave(55, 3);
  imp.componente.ImprimirEventoPDF();
  t = Junto(TextoPDF(imp.damdfe.ArquivoPDF()));
  // Finding the description first shows that the event was printed, which gives the two absences
  // below their meaning.
  EXPECT_NE(t.find("Protocolo do MDFe Encerrado"), std::string::npos) << t;
  EXPECT_EQ(t.find("AUTO PECAS VORLEN LTDA"), std::string::npos) << t;
  EXPECT_EQ(t.find("MANIFESTO ELETRÔNICO"), std::string::npos) << t;
}

// Each event type's titles and description; a type the print does not describe prints the
// correction letter's texts, and its description band only in homologation.
TEST(DAMDFe, EventoPorTipo) {
  // Both lists are searched in the same text: esperados must appear and ausentes must not.
  struct Caso {
    TfscTpEvento tipo;
    TfscTipoAmbiente ambiente;
    std::vector<std::string> esperados, ausentes;
  };
  // The keys are named because they are used twice, in the expected texts and when filling the
  // documents. Two belong to CURITIBA and one to JOINVILLE.
  const std::string k1 = mt::Chave(55, 11), k2 = mt::Chave(55, 12), k3 = mt::Chave(55, 13);
  // The unformatted CPF is expected for the driver event and its dotted form is listed as absent.
  // The last two cases share one type and differ only in the environment, which isolates the
  // effect of homologation.
  const Caso casos[] = {
      {teCancelamento, taProducao,
       {"CANCELAMENTO", "simples representação do Cancelamento indicado abaixo.",
        "Protocolo do MDFe Cancelado: 935260000001234", "Motivo do Cancelamento : VIAGEM DESISTIDA PELO CLIENTE"},
       {"HOMOLOGAÇÃO"}},
      {teInclusaoCondutor, taProducao,
       {"INCLUSÃO DE CONDUTOR", "simples representação da Inclusão de Condutor indicada abaixo.",
        "Dados do Motorista", "CPF : 12345678909", "Nome: JOSE DA SILVA"},
       {"123.456.789-09"}},
      {teInclusaoDFe, taProducao,
       {"INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS", "INCLUSÃO DE DF-e",
        "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA.",
        "Chaves das NF-e - Local de Carregamento: SAO PAULO", k1 + " - CURITIBA", k2 + " - CURITIBA",
        k3 + " - JOINVILLE"},
       {}},
      {tePagamentoOperacao, taProducao,
       {"PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
        "simples representação do Pagamento da Operação de Transporte indicada abaixo.",
        "CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
        "Protocolo do MDFe Pago: 935260000001234"},
       {}},
      {teConfirmaServMDFe, taProducao,
       {"CARTA DE CORREÇÃO ELETRÔNICA", "simples representação da CC-e indicada abaixo."},
       {"Protocolo do MDFe", "AMBIENTE DE HOMOLOGAÇÃO"}},
      {teConfirmaServMDFe, taHomologacao,
       {"CARTA DE CORREÇÃO ELETRÔNICA", "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
       {"Protocolo do MDFe"}},
  };
  for (const Caso& c : casos) {
    // No manifest is loaded, so everything found in the text comes from the event alone.
    Impressao imp;
    auto& e = imp.componente.EventoMDFe.Evento.New();
    e.InfEvento.chMDFe = mt::Chave(58, 7);
    e.InfEvento.tpEvento = c.tipo;
    // Comes after tpEvento, because TipoEvento() supplies the type code of the id.
    e.InfEvento.Id = "ID" + e.InfEvento.TipoEvento() + e.InfEvento.chMDFe + "01";
    e.InfEvento.tpAmb = c.ambiente;
    e.InfEvento.nSeqEvento = 1;
    // Every case gets the same details, whatever its type, so the texts found show which of them
    // the print chose for that type.
    auto& d = e.InfEvento.detEvento;
    d.nProt = "935260000001234";
    d.xJust = "VIAGEM DESISTIDA PELO CLIENTE";
    d.CPF = "12345678909";
    d.xNome = "JOSE DA SILVA";
    d.xMunCarrega = "SAO PAULO";
    // Only the first entry names std::pair; the list takes its element type from it, and the other
    // two are converted.
    for (const auto& [k, mun] : {std::pair{k1, "CURITIBA"}, {k2, "CURITIBA"}, {k3, "JOINVILLE"}}) {
      auto& i = d.infDoc.New();
      i.chNFe = k;
      i.xMunDescarga = mun;
    }
    imp.componente.ImprimirEventoPDF();
    const std::string t = Junto(TextoPDF(imp.damdfe.ArquivoPDF()));
    for (const std::string& x : c.esperados) EXPECT_NE(t.find(x), std::string::npos) << x << "\n" << t;
    for (const std::string& x : c.ausentes) EXPECT_EQ(t.find(x), std::string::npos) << x << "\n" << t;
    // "DESCRIÇÃO DO EVENTO" always; the description's own caption with its lines only.
    int vezes = 0;
    // Restarting one position after each match counts every occurrence of the word and lets the
    // loop end.
    for (std::size_t p = t.find("DESCRIÇÃO"); p != std::string::npos; p = t.find("DESCRIÇÃO", p + 1)) ++vezes;
    EXPECT_EQ(vezes, c.tipo == teConfirmaServMDFe ? 1 : 2) << t;
  }
}

}  // namespace
}  // namespace fiscal
