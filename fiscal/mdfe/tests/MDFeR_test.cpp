/*
 * Checks the XML reader against the XML writer. A fixture manifest is written, sometimes altered
 * as text, read into a fresh model, and then compared as a model, as rewritten bytes, or by the
 * error raised. Values that reading changes on purpose, such as masks, offsets and road fields
 * filled for two layouts, are checked first and then reset, so that the whole-model comparison can
 * cover the rest. Layout 1.00 is checked against tables of expected and forbidden text.
 */
#include "fiscal/mdfe/MDFeR.h"

#include <gtest/gtest.h>

#include <functional>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/mdfe/MDFeW.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal::mdfe {
namespace {

using namespace teste;

// The writer fills the model it is given, the key included, so m is a non-const reference and the
// caller's original can later equal the model read back.
std::string Escrever(TMDFe& m, bool identar = false) {
  TMDFeW w(m);
  w.Gerador.Opcoes.IdentarXML = identar;
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

// The reader fills m through the reference it was built with, and the text has to be in
// Leitor.Arquivo before LerXml. Exceptions pass through to the caller, which the test of refused
// documents relies on.
TMDFe Ler(const std::string& xml) {
  TMDFe m;
  TMDFeR r(m);
  r.Leitor.Arquivo = xml;
  r.LerXml();
  return m;
}

// Line breaks and blanks between every pair of elements, as an editor might leave them.
std::string Espacar(const std::string& xml) {
  std::string r;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    r += xml[i];
    // Blanks go in just where one tag touches the next, so text values stay as they were:
    // <a><b>1</b></a> gains blanks before <b> and before </a>, but none around the 1.
    if (xml[i] == '>' && i + 1 < xml.size() && xml[i + 1] == '<') r += "\r\n   \t ";
  }
  return r;
}

TEST(MDFeR, CadaModalIdaEVoltaIgualAoByteEMesmoModeloComQuebrasDeLinha) {
  for (TModalMDFe modal : {moRodoviario, moAereo, moAquaviario, moFerroviario}) {
    TMDFe original = Manifesto(modal);
    const std::string xml = Escrever(original);
    std::string erros;
    ASSERT_TRUE(ValidarXMLComSchema(xml, kSchemas + "mdfe_v3.00.xsd", erros)) << erros;

    // The fixture writes masked CNPJ, IE and phone: the read model holds their digits.
    TMDFe lido = Ler(xml);
    EXPECT_EQ(lido.emit.CNPJCPF, "11222333000181");
    // The masked values are put back in the model read, so the comparison with the original below
    // does not fail on punctuation alone.
    lido.emit.CNPJCPF = original.emit.CNPJCPF;
    lido.emit.IE = original.emit.IE;
    lido.emit.enderEmit.fone = original.emit.enderEmit.fone;
    // A 3.00 road manifest also fills the 1.00 fields from the agency's registry.
    if (modal == moRodoviario) {
      EXPECT_EQ(lido.rodo.RNTRC, "12345678");
      EXPECT_EQ(lido.rodo.CIOT, "123456789012");
      // The original has these two fields empty in rodo, so they are cleared once their values
      // have been checked.
      lido.rodo.RNTRC.clear();
      lido.rodo.CIOT.clear();
    }
    // The read model holds the offsets its date-times were written with.
    const auto fusoEscrito = [&xml](const std::string& tag) {
      const auto f = xml.find("</" + tag + ">");
      // An offset such as -03:00 is six characters long and stands right before the closing tag. A
      // tag that is absent gives an empty text, which is also what the model holds for a date-time
      // it did not read, such as dhTrem outside the rail modal.
      return f == std::string::npos ? std::string() : xml.substr(f - 6, 6);
    };
    EXPECT_EQ(lido.Ide.dhEmiFuso, fusoEscrito("dhEmi"));
    EXPECT_EQ(lido.Ide.dhIniViagemFuso, fusoEscrito("dhIniViagem"));
    EXPECT_EQ(lido.ferrov.dhTremFuso, fusoEscrito("dhTrem"));
    // Without this check, the comparisons above would also pass if no offset were read or written
    // at all.
    EXPECT_FALSE(lido.Ide.dhEmiFuso.empty());
    // The fixture sets no offsets, so they are emptied before the comparison. The rewrite below
    // then has to work them out again and still reach the same bytes.
    lido.Ide.dhEmiFuso = lido.Ide.dhIniViagemFuso = lido.ferrov.dhTremFuso = "";
    EXPECT_TRUE(lido == original) << ModalMDFeToStr(modal);
    EXPECT_EQ(Escrever(lido), xml) << ModalMDFeToStr(modal);

    // These three models come from the reader, so they are compared as they are, offsets and
    // digits included, with nothing reset.
    TMDFe indentado = Ler(Escrever(original, true));
    TMDFe espacado = Ler(Espacar(xml));
    TMDFe compacto = Ler(xml);
    EXPECT_TRUE(indentado == compacto) << "indented " << ModalMDFeToStr(modal);
    EXPECT_TRUE(espacado == compacto) << "line breaks " << ModalMDFeToStr(modal);
  }
}

// A manifest read and written again keeps each date-time's offset, so the instant stays
// the one written, whatever the state's or the machine's zone; a vehicle capacity of 0
// written stays written, and one not written stays out.
TEST(MDFeR, DataHoraMantemOFusoLidoECapacidadeZeroFica) {
  // Swaps the six characters of the offset before the closing tag, leaving date and time alone. It
  // returns a value, so it cannot use ASSERT, which needs a void function; a missing tag is
  // reported and the text comes back unchanged.
  auto comFuso = [](std::string xml, const std::string& tag, const std::string& fuso) {
    const auto fim = xml.find("</" + tag + ">");
    EXPECT_NE(fim, std::string::npos) << tag;
    return fim == std::string::npos ? xml : xml.replace(fim - 6, 6, fuso);
  };
  for (const char* fuso : {"-02:00", "-05:00", "+00:00", "-03:00"}) {
    SCOPED_TRACE(fuso);
    TMDFe original = Manifesto(moFerroviario);
    std::string xml = Escrever(original);
    for (const char* tag : {"dhEmi", "dhIniViagem", "dhTrem"}) xml = comFuso(xml, tag, fuso);
    TMDFe lido = Ler(xml);
    // The clock reading stays 09:15 under the four offsets: the reader keeps the offset beside the
    // date-time and does not convert to another zone.
    EXPECT_EQ(lido.Ide.dhEmi, DH(2026, 12, 16, 9, 15, 0));
    const std::string escrito = Escrever(lido);
    for (const std::string tag : {"dhEmi", "dhIniViagem", "dhTrem"}) {
      const auto i = escrito.find("<" + tag + ">");
      ASSERT_NE(i, std::string::npos) << tag;
      // The search starts at the opening tag's position i, so the closing tag found belongs to
      // that element.
      const auto f = escrito.find("</" + tag + ">", i);
      EXPECT_EQ(escrito.substr(f - 6, 6), fuso) << escrito.substr(i, f - i);
    }
  }

  TMDFe m = Manifesto(moRodoviario);
  m.rodo.veicTracao.capKG = 0;
  TMDFe lido = Ler(Escrever(m));
  // The capacity is optional: a value of 0 is a capacity that was given, while an empty optional
  // is one that was not.
  EXPECT_EQ(lido.rodo.veicTracao.capKG, std::optional<int>(0));
  EXPECT_NE(Escrever(lido).find("<tara>"), std::string::npos);
  const std::string zero = Escrever(lido);
  // The check is limited to the veicTracao group, so a capKG elsewhere in the manifest cannot
  // satisfy it.
  const auto tracao = zero.substr(zero.find("<veicTracao>"), zero.find("</veicTracao>") - zero.find("<veicTracao>"));
  EXPECT_NE(tracao.find("<capKG>0</capKG>"), std::string::npos) << tracao;
  m.rodo.veicTracao.capKG.reset();
  TMDFe semCapacidade = Ler(Escrever(m));
  const std::string sem = Escrever(semCapacidade);
  EXPECT_EQ(sem.substr(sem.find("<veicTracao>"), sem.find("</veicTracao>") - sem.find("<veicTracao>")).find("<capKG>"),
            std::string::npos);
}

TEST(MDFeR, SelosDoVeiculoEUFDoVeiculoSobrevivemALeitura) {
  TMDFe m = Manifesto(moRodoviario);
  // The fixture already has one seal, LR-1, so this one becomes the second, at index 1.
  m.rodo.lacRodo.New().nLacre = "LR-2";
  TMDFe lido = Ler(Espacar(Escrever(m)));
  ASSERT_EQ(lido.rodo.lacRodo.Count(), 2u);
  EXPECT_EQ(lido.rodo.lacRodo[1].nLacre, "LR-2");
  // The owner's UF comes before the vehicle's own inside veicTracao, so a reader taking the first
  // UF under that group would return PR here instead of SP.
  EXPECT_EQ(lido.rodo.veicTracao.UF, "SP");
  EXPECT_EQ(lido.rodo.veicTracao.prop.UF, "PR");
  EXPECT_EQ(lido.rodo.veicReboque[0].UF, "SC");
}

TEST(MDFeR, ProcessadoTrazOProtocoloEOLeiaute100OsSeusCampos) {
  {
    TMDFe m = Manifesto(moRodoviario);
    m.procMDFe.tpAmb = taHomologacao;
    // A protocol number makes the writer wrap the manifest in mdfeProc, which the reader has to
    // see through to reach both the manifest and the protocol.
    m.procMDFe.nProt = "935260000000001";
    m.procMDFe.chMDFe = "35261211222333000181580010000001231204816320";
    m.procMDFe.dhRecbto = DH(2026, 12, 16, 9, 16, 1);
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = "Autorizado o uso do MDF-e";
    m.procMDFe.cMsg = 7;
    // The angle brackets have to be escaped when written and restored when read, or they would be
    // taken for markup.
    m.procMDFe.xMsg = "Aviso <do> fisco";
    TMDFe lido = Ler(Escrever(m));
    EXPECT_EQ(lido.procMDFe.nProt, "935260000000001");
    EXPECT_EQ(lido.procMDFe.cStat, 100);
    EXPECT_EQ(lido.procMDFe.xMsg, "Aviso <do> fisco");
    EXPECT_EQ(lido.procMDFe.dhRecbto, m.procMDFe.dhRecbto);
  }
  {
    TMDFe m = Manifesto(moRodoviario);
    m.infMDFe.versao = 1.0;
    // In layout 1.00 these two stand directly under rodo, not inside infANTT.
    m.rodo.RNTRC = "12345678";
    m.rodo.CIOT = "123456789012";
    m.rodo.valePed.disp.New().CNPJForn = "11222333000181";
    const std::string xml = Escrever(m);
    TMDFe lido = Ler(xml);
    EXPECT_EQ(lido.rodo.RNTRC, "12345678");
    EXPECT_EQ(lido.rodo.valePed.disp.Count(), 1u);
    EXPECT_EQ(Escrever(lido), xml);
  }
}

TEST(MDFeR, DocumentosRecusadosComOElementoNaMensagem) {
  TMDFe m = Manifesto(moRodoviario);
  const std::string xml = Escrever(m);
  // Works on a copy, so each case differs from the valid manifest in one place. The text in de
  // must occur in the manifest: otherwise find gives npos and replace throws before the cases run.
  auto trocar = [&](const std::string& de, const std::string& para) {
    std::string t = xml;
    t.replace(t.find(de), de.size(), para);
    return t;
  };
  struct Caso {
    const char* nome;
    std::string texto;
    const char* mensagem;
  };
  // The first case closes the Id right after its MDFe prefix and moves the digits to an attribute
  // x, so Id is present but holds no key. The messages are fragments, most of them naming the
  // element or attribute refused.
  const Caso casos[] = {
      {"Id sem chave", trocar("Id=\"MDFe3526", "Id=\"MDFe\" x=\"3526"), "Não encontrei o atributo: Id"},
      {"sem versao", trocar("versao=\"3.00\" Id", "Id"), "Não encontrei o atributo: versao"},
      {"codigo de componente desconhecido", trocar("<tpComp>04</tpComp>", "<tpComp>07</tpComp>"),
       "/infPag/Comp/tpComp: o código \"07\""},
      {"valor que nao e numero", trocar("<vCarga>15300.75</vCarga>", "<vCarga>15.300,75x</vCarga>"),
       "/tot/vCarga"},
      {"cMDF vazio", trocar("<cMDF>20481632</cMDF>", "<cMDF></cMDF>"), "cMDF"},
      {"nao e XML", "<MDFe><infMDFe", ""},
  };
  for (const auto& c : casos) {
    try {
      Ler(c.texto);
      ADD_FAILURE() << c.nome << ": read without error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << c.nome << ": " << e.what();
    }
  }
}

TEST(MDFeR, VersaoComVirgulaEPagamentoAVistaSemParcelas) {
  TMDFe m = Manifesto(moRodoviario);
  std::string xml = Escrever(m);
  // The trailing Id in the search picks the versao of infMDFe, not one elsewhere; the 13
  // characters replaced end at the closing quote, so Id itself stays.
  xml.replace(xml.find("versao=\"3.00\" Id"), 13, "versao=\"3,00\"");
  xml.replace(xml.find("<indPag>1</indPag>"), 18, "<indPag>0</indPag>");
  TMDFe lido = Ler(xml);
  EXPECT_EQ(lido.infMDFe.versao, 3.0);
  EXPECT_EQ(lido.rodo.infANTT.infPag[0].indPag, ipVista);
  // The instalment is still in the text, as just indPag was changed; the reader leaves it out for
  // a payment at sight.
  EXPECT_TRUE(lido.rodo.infANTT.infPag[0].infPrazo.empty());
}

// Layout 1.00 has no schema in the published data: its field table per modal, what it
// writes and what it leaves to 3.00, and the way back through the reader byte-equal.
TEST(MDFeR, Leiaute100CamposDeCadaModalEIdaEVolta) {
  // preencher adjusts the fixture before writing; escritos and ausentes are fragments that the XML
  // must and must not contain for that modal.
  struct Caso {
    TModalMDFe modal;
    std::function<void(TMDFe&)> preencher;
    std::vector<std::string> escritos, ausentes;
  };
  // Refused in the four modals. The last entry includes the closing tag, so it refuses an offset
  // on dhEmi and not on other date-times.
  const std::vector<std::string> soDo300{"<seg>",          "<prodPred>",   "<infRespTec>", "<indReentrega>",
                                          "<peri>",         "<tpTransp>",   "-03:00</dhEmi>"};
  const Caso casos[] = {
      {moRodoviario,
       [](TMDFe& m) {
         m.rodo.infANTT = {};
         // The dots are there to be removed: the expected text has 12345678.
         m.rodo.RNTRC = "12.345.678";
         m.rodo.CIOT = "123456789012";
         auto& d = m.rodo.valePed.disp.New();
         d.CNPJForn = "11222333000181";
         d.CNPJPg = "11222333000181";
         d.nCompra = "77";
         // Given a value so that its absence from the 1.00 text shows the layout leaving it out,
         // not an empty field; prtTrans and xBalsa below serve the same end.
         d.vValePed = D("45.90");
         m.rodo.lacRodo.Clear();
       },
       {"<rodo><RNTRC>12345678</RNTRC><CIOT>123456789012</CIOT><veicTracao>",
        "<valePed><disp><CNPJForn>11222333000181</CNPJForn><CNPJPg>11222333000181</CNPJPg><nCompra>77</nCompra></disp>"
        "</valePed>",
        "<dhEmi>2026-12-16T09:15:00</dhEmi>"},
       {"<infANTT>", "<vValePed>", "<categCombVeic>", "<lacRodo>"}},
      {moAquaviario,
       [](TMDFe& m) {
         m.aquav.CNPJAgeNav = "11222333000181";
         m.aquav.prtTrans = "PORTO X";
         m.aquav.infEmbComb.New().cEmbComb = "EMB1";
         m.aquav.infEmbComb[0].xBalsa = "BALSA 1";
       },
       {"<aquav><CNPJAgeNav>11222333000181</CNPJAgeNav><tpEmb>", "<infEmbComb><cEmbComb>EMB1</cEmbComb></infEmbComb>"},
       {"<irin>", "<prtTrans>", "<tpNav>", "<xBalsa>", "<infUnidTranspVazia>"}},
      {moAereo, [](TMDFe&) {}, {"<aereo><nac>PP</nac>", "<dVoo>2026-12-17</dVoo>"}, {"<infEntregaParcial>"}},
      {moFerroviario, [](TMDFe&) {}, {"<ferrov><trem>"}, {}},
  };
  for (const Caso& c : casos) {
    TMDFe m = Manifesto(c.modal);
    m.infMDFe.versao = 1.0;
    m.Ide.tpTransp = ttETC;
    c.preencher(m);
    std::vector<std::string> alertas;
    TMDFeW w(m);
    w.GerarXml();
    const std::string xml = w.Gerador.ArquivoFormatoXML;
    const std::string nome = ModalMDFeToStr(c.modal);
    // The streamed message is evaluated just when the expectation fails, so index 0 is read from a
    // list known not to be empty.
    EXPECT_TRUE(w.Gerador.ListaDeAlertas.empty()) << nome << ": " << w.Gerador.ListaDeAlertas[0];
    EXPECT_NE(xml.find("<infMDFe versao=\"1.00\""), std::string::npos) << nome;
    EXPECT_NE(xml.find("<infModal versaoModal=\"1.00\">"), std::string::npos) << nome << "\n" << xml;
    for (const auto& e : c.escritos) EXPECT_NE(xml.find(e), std::string::npos) << nome << ": " << e << "\n" << xml;
    for (const auto& a : c.ausentes) EXPECT_EQ(xml.find(a), std::string::npos) << nome << ": " << a;
    for (const auto& a : soDo300) EXPECT_EQ(xml.find(a), std::string::npos) << nome << ": " << a;

    const TMDFe lido = Ler(xml);
    EXPECT_EQ(lido.infMDFe.versao, 1.0) << nome;
    EXPECT_EQ(lido.Ide.dhEmi, m.Ide.dhEmi) << nome;
    // Writing needs a model it can change, and lido is const, so a copy is written.
    TMDFe copia = lido;
    EXPECT_EQ(Escrever(copia), xml) << nome << ": written again byte-equal";
    if (c.modal == moRodoviario) {
      EXPECT_EQ(lido.rodo.RNTRC, "12345678");
      EXPECT_EQ(lido.rodo.CIOT, "123456789012");
      ASSERT_EQ(lido.rodo.valePed.disp.Count(), 1u);
      EXPECT_EQ(lido.rodo.valePed.disp[0].nCompra, "77");
      EXPECT_TRUE(lido.rodo.infANTT.infPag.empty());
    }
    if (c.modal == moAquaviario) EXPECT_EQ(lido.aquav.CNPJAgeNav, "11222333000181");
  }
}

}  // namespace
}  // namespace fiscal::mdfe
