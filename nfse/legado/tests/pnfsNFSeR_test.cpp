/*
 * Runs the legacy NFS-e reader over small XML texts and checks what it settles around the layout
 * readers: the kind of document, the provider and layout, the shared header, the cancellation and
 * the service item. The tests that go through LerXml hand TNFSeR a table of lambdas that just
 * record their call in a Chamada, so they see the state reached at the moment of dispatch, not a
 * layout's own parsing. A test that leaves the provider unset needs a Cidades.ini in
 * PathIniCidades before LerXml runs. The last test skips LerXml and calls the item method on a
 * group it sets itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/pnfsNFSeR.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

// What the layout readers of the tests saw when they ran.
struct Chamada {
  // Stays empty while no reader has been called, which is how the tests prove that nothing was
  // dispatched.
  std::string ramo;   // "RPS" or "NFSe"
  TLayOutXML layout = loNone;
  std::string grupo;  // the current group's name
  std::string nivel2;
};

// Test readers for every layout but loSP, which has none here; each records its call and
// succeeds.
TLeitores LeitoresDeTeste(Chamada& chamada) {
  // The lambdas hold a reference to chamada, so the record must outlive the table and each LerXml
  // that uses it. When several cases share one record, it keeps the values of the last reader that
  // ran.
  TLeitores l{};
  // The upper bound is inclusive and fixed, so a layout declared after loGeisWeb would have no
  // test reader until this bound is moved.
  for (int lo = loNone; lo <= loGeisWeb; ++lo) {
    // The entries of loSP stay empty from the value initialisation, and the test of a layout
    // without reader depends on that gap.
    if (lo == loSP) continue;
    auto registrar = [&chamada](const char* ramo) {
      return [&chamada, ramo](TNFSeR& r) {
        chamada.ramo = ramo;
        chamada.layout = r.LayoutXML;
        chamada.grupo = std::string(r.Leitor.Grupo.Nome());
        // Index 2 exists only once the level list has three entries; a shorter list gives an empty
        // name instead of a read past its end.
        chamada.nivel2 = r.Leitor.FNivel.size() > 2 ? std::string(r.Leitor.FNivel[2].Nome()) : "";
        return true;
      };
    };
    l.Rps[lo] = registrar("RPS");
    l.Nfse[lo] = registrar("NFSe");
  }
  return l;
}

// A section is headed by a municipality code or by a city's name, and both kinds are looked up
// below. The provider of the last section is one the system does not know, so a lookup that finds
// the section must still fall back to the configured provider.
const char* kCidades =
    "[3550308]\nProvedor=Ginfes\n"
    "[4106902]\nProvedor=Betha\n"
    "[Curitiba]\nProvedor=ISSCuritiba\n"
    "[3304557]\nProvedor=NaoExiste\n";

// The signs are searched for below the root and without regard to a namespace prefix, so ns2:Rps
// counts as Rps. A sign of an NFSe outweighs one of an RPS whatever their order: a Lote holding
// Rps and then CompNfse is read as an NFSe. The element infNFSe counts in the case where it has a
// versao and not in the one without.
TEST(NFSeRLegado, TheDocumentsElementsTellAnNfseFromAnRps) {
  struct Caso {
    const char* xml;
    const char* ramo;  // "" : neither, nothing read
  };
  const Caso casos[] = {
      {"<nfdok><numero>1</numero></nfdok>", "NFSe"},
      {"<nfd><numero>1</numero></nfd>", "RPS"},
      {"<Lote><Rps/><CompNfse/></Lote>", "NFSe"},
      {"<EnviarLote><ns2:Rps xmlns:ns2=\"urn:x\"/></EnviarLote>", "RPS"},
      {"<Lista><Nota><Numero>3</Numero></Nota></Lista>", "NFSe"},
      {"<Consulta><NumNota>3</NumNota></Consulta>", "NFSe"},
      {"<Dados><infNFSe versao=\"1.00\"/></Dados>", "NFSe"},
      {"<Dados><infNFSe/></Dados>", ""},
      {"<NFSe><Numero>1</Numero></NFSe>", ""},  // letter case counts
      // A sign inside text or a comment is no element.
      {"<Lote><Obs>&lt;Nfse&gt; citada</Obs><!-- <CompNfse> --><rps/></Lote>", "RPS"},
      {"<Lote><Obs>&lt;Rps&gt;</Obs></Lote>", ""},
  };
  for (const auto& c : casos) {
    Chamada chamada;
    const auto leitores = LeitoresDeTeste(chamada);
    TNFSe nfse;
    // A marker value: where neither kind is recognised, it must still be there after LerXml.
    nfse.Numero = "anterior";
    TNFSeR r(nfse, leitores);
    // With the provider given, no city file is needed and the cases depend on the elements alone.
    r.Provedor = proGINFES;
    r.Leitor.Arquivo = c.xml;
    EXPECT_EQ(r.LerXml(), *c.ramo != '\0') << c.xml;
    EXPECT_EQ(chamada.ramo, c.ramo) << c.xml;
    if (*c.ramo == '\0') EXPECT_EQ(nfse.Numero, "anterior") << c.xml;
  }
  // A text that is no XML is refused, not taken for a document without signs.
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  TNFSe nfse;
  TNFSeR r(nfse, leitores);
  r.Provedor = proGINFES;
  // Numero is left open, so the text is not well formed. LerXml must throw here, because a plain
  // false would look the same as a valid document with no sign in it.
  r.Leitor.Arquivo = "<Nfse><Numero>1</Nfse>";
  EXPECT_THROW(r.LerXml(), fiscal::EXmlInvalido);
  EXPECT_EQ(chamada.ramo, "");
}

// Provedor is left unset, so LerXml has to find the municipality in the RPS and look it up.
// OrgaoGerador goes before Servico: the first case gives proBetha from 4106902 although Servico
// says 3550308. Punctuation is dropped, so 41.069-02 is looked up as 4106902, and an empty code
// gives way to the name in Cidade. The CodCidade 7107 heads no section, yet it leads to proGINFES,
// the provider listed under 3550308.
TEST(NFSeRLegado, TheProviderOfAnRpsComesFromTheMunicipalityItNames) {
  testing_support::TempDir dir;
  testing_support::writeFile(dir / "Cidades.ini", kCidades);
  struct Caso {
    const char* xml;
    TnfseProvedor provedor;
    const char* grupo;  // the current group when the layout reader runs
  };
  const Caso casos[] = {
      {"<Rps><OrgaoGerador><CodigoMunicipio>4106902</CodigoMunicipio></OrgaoGerador>"
       "<Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps>",
       proBetha, "OrgaoGerador"},
      {"<Rps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps>", proGINFES, "Servico"},
      {"<Rps><PrestadorServico><CodigoMunicipio>41.069-02</CodigoMunicipio></PrestadorServico></Rps>", proBetha,
       "PrestadorServico"},
      {"<Rps><PrestadorServico><CodigoMunicipio/><Cidade>Curitiba</Cidade></PrestadorServico></Rps>",
       proIssCuritiba, "PrestadorServico"},
      {"<Rps><Cabecalho><CodCidade> 7107 </CodCidade></Cabecalho></Rps>", proGINFES, "Cabecalho"},
      // Unknown municipality, unknown provider name, no group: the configured provider.
      {"<Rps><Servico><CodigoMunicipio>5300108</CodigoMunicipio></Servico></Rps>", proSP, ""},
      {"<Rps><Servico><CodigoMunicipio>3304557</CodigoMunicipio></Servico></Rps>", proSP, ""},
      {"<Rps><Numero>1</Numero></Rps>", proSP, ""},
  };
  for (const auto& c : casos) {
    Chamada chamada;
    const auto leitores = LeitoresDeTeste(chamada);
    TNFSe nfse;
    TNFSeR r(nfse, leitores);
    r.PathIniCidades = dir.path().string();
    r.ProvedorConf = proBetha;
    // In the table proSP is a mark for "the configured provider", not a result to expect. The
    // cases that have it configure proWebISS, which no section of the city file names, so that
    // value can come only from ProvedorConf.
    if (c.provedor == proSP) r.ProvedorConf = proWebISS;
    r.Leitor.Arquivo = c.xml;
    const bool lido = r.LerXml();
    const TnfseProvedor esperado = c.provedor == proSP ? proWebISS : c.provedor;
    EXPECT_EQ(r.Provedor, esperado) << c.xml;
    // Neither the layout nor the version is set by the test, so both must have been derived from
    // the provider that LerXml settled on.
    EXPECT_EQ(r.LayoutXML, ProvedorToLayOut(esperado)) << c.xml;
    EXPECT_EQ(r.VersaoNFSe, ProvedorToVersaoNFSe(esperado)) << c.xml;
    EXPECT_TRUE(lido) << c.xml;
    // The group in which the municipality was found is still the current one when the layout
    // reader starts. In the fallback cases no group is current, even where Servico was present in
    // the text.
    EXPECT_EQ(chamada.grupo, c.grupo) << c.xml;
  }
}

// A lookup in this directory would throw, as the next test shows, so a normal return proves that a
// preset provider skips it. Since no municipality is searched for, the current group is the root,
// Lote, and not Servico.
TEST(NFSeRLegado, AProviderSetByTheCallerNeedsNoCityFile) {
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  TNFSe nfse;
  TNFSeR r(nfse, leitores);
  r.PathIniCidades = "/nao/existe";
  r.Provedor = proEL;
  r.Leitor.Arquivo = "<Lote><Rps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps></Lote>";
  EXPECT_TRUE(r.LerXml());
  EXPECT_EQ(chamada.layout, loEL);
  EXPECT_EQ(chamada.grupo, "Lote");
}

// The first call needs the lookup and must throw with the full path of the file before a reader
// runs. The second call uses the same object with a provider set, so it gets past the lookup,
// finds the empty entry of loSP and returns false instead of calling an empty function.
TEST(NFSeRLegado, AMissingCityFileIsNamedAndALayoutWithoutReaderReadsNothing) {
  testing_support::TempDir dir;
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  TNFSe nfse;
  TNFSeR r(nfse, leitores);
  r.PathIniCidades = dir.path().string();
  r.Leitor.Arquivo = "<Rps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps>";
  try {
    r.LerXml();
    // ADD_FAILURE records the miss without throwing, so the checks after the try block still run.
    ADD_FAILURE() << "read without the city file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo de Parâmetro não encontrado: " + (dir / "Cidades.ini").string());
  }
  EXPECT_EQ(chamada.ramo, "");

  r.Provedor = proSP;  // loSP has no reader among the test readers
  EXPECT_FALSE(r.LerXml());
  EXPECT_EQ(chamada.ramo, "");
}

const char* kNfse =
    "<CompNfse><Nfse versao=\"2.01\"><InfNfse Id=\"nf77\">"
    "<Numero>77</Numero><Serie>A1</Serie><CodigoVerificacao>AB-12</CodigoVerificacao>"
    "<DataEmissao>2024-03-05T10:20:30</DataEmissao><DataEmissaoRps>0000-00-00</DataEmissaoRps>"
    "<NaturezaOperacao>2</NaturezaOperacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
    "<IncentivadorCultural>2</IncentivadorCultural><Competencia>2024-03</Competencia>"
    "<OutrasInformacoes>obs</OutrasInformacoes><ValorCredito>12.345</ValorCredito>"
    "<NfseSubstituta>70</NfseSubstituta>"
    "<Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico>"
    "</InfNfse></Nfse></CompNfse>";

TEST(NFSeRLegado, TheHeaderEveryNfseLayoutSharesIsReadBeforeTheLayout) {
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  TNFSe nfse;
  // Both values are preset to show what LerXml does to a note already in use: a date of zeros must
  // leave the RPS date alone, while Status must go back to srNormal, because the text has no
  // cancellation group.
  nfse.DataEmissaoRps = rtl::DateTime{{2024, 3, 1}, {}};
  nfse.Status = srCancelado;
  TNFSeR r(nfse, leitores);
  r.Provedor = proGINFES;
  // The XML says nothing about this; LerXml copies it from the reader to the note, as the last
  // check on this note shows.
  r.Producao = snNao;
  r.Leitor.Arquivo = kNfse;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(chamada.ramo, "NFSe");
  // The reader has already gone down from CompNfse to InfNfse when the layout reader is called.
  // The same group must also be at index 2 of the level list, while Nivel() reports 1.
  EXPECT_EQ(chamada.grupo, "InfNfse");
  EXPECT_EQ(chamada.nivel2, "InfNfse");
  EXPECT_EQ(r.Nivel(), 1);
  EXPECT_EQ(nfse.InfID.ID, "nf77");
  EXPECT_EQ(nfse.Numero, "77");
  EXPECT_EQ(nfse.SeriePrestacao, "A1");
  EXPECT_EQ(nfse.CodigoVerificacao, "AB-12");
  EXPECT_EQ(nfse.DataEmissao, (rtl::DateTime{{2024, 3, 5}, {10, 20, 30, 0}}));
  EXPECT_EQ(nfse.DataEmissaoRps, (rtl::DateTime{{2024, 3, 1}, {}}));  // "0000-00-00" keeps it
  EXPECT_EQ(nfse.NaturezaOperacao, no2);
  // In the text 1 means yes and 2 means no, so the two flags together check both values.
  EXPECT_EQ(nfse.OptanteSimplesNacional, snSim);
  EXPECT_EQ(nfse.IncentivadorCultural, snNao);
  EXPECT_EQ(nfse.Competencia, "2024-03");
  EXPECT_EQ(nfse.OutrasInformacoes, "obs");
  // The raw value counts ten-thousandths, so 123500 is 12.35: the credit of 12.345 is rounded to
  // two decimals with the half going up.
  EXPECT_EQ(nfse.ValorCredito, rtl::Decimal::fromRaw(123500));
  EXPECT_EQ(nfse.NfseSubstituida, "70");
  EXPECT_EQ(nfse.Status, srNormal);
  EXPECT_EQ(nfse.Cancelada, snNao);
  EXPECT_EQ(nfse.Producao, snNao);

  // The same note by ISSNet states no replaced note.
  TNFSe outra;
  TNFSeR issnet(outra, leitores);
  // The text still contains NfseSubstituta with 70, so the empty result below comes from the
  // provider and not from the input.
  issnet.Provedor = proISSNet;
  issnet.Leitor.Arquivo = kNfse;
  ASSERT_TRUE(issnet.LerXml());
  EXPECT_EQ(outra.NfseSubstituida, "");
}

// Each text means 5 March 2024, so swapping day and month would show up as 3 May. With proSigCorp
// 03/05/2024 is month first, while 05/03/2024 is day first for the providers that use it. proELv2
// and proSigCorp each accept two forms. The offset in the proGINFES text is dropped without
// shifting the clock: 10:20:30-03:00 stays 10:20:30. A text without a time gives midnight.
TEST(NFSeRLegado, TheIssueDateIsReadAsTheProviderWritesIt) {
  struct Caso {
    TnfseProvedor provedor;
    const char* texto;
    rtl::DateTime esperado;
  };
  const rtl::Date dia{2024, 3, 5};
  const Caso casos[] = {
      {proFreire, "2024-03-05", {dia, {}}},
      {proNFSeBrasil, "05/03/2024 10:20:30", {dia, {10, 20, 30, 0}}},
      {proSilTecnologia, "05/03/2024", {dia, {}}},
      {proSigCorp, "03/05/2024 10:20:30 AM", {dia, {10, 20, 30, 0}}},
      {proELv2, "2024-03-05T10:20:30", {dia, {10, 20, 30, 0}}},
      {proELv2, "05/03/2024", {dia, {}}},
      {proSigCorp, "2024-03-05", {dia, {}}},
      {proAdm, "2024-03-05 - 10:20:30", {dia, {10, 20, 30, 0}}},
      {proGINFES, "2024-03-05T10:20:30-03:00", {dia, {10, 20, 30, 0}}},
  };
  // The record is not examined here; the table is there so that LerXml has a reader to call once
  // the header is read.
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  for (const auto& c : casos) {
    TNFSe nfse;
    TNFSeR r(nfse, leitores);
    r.Provedor = c.provedor;
    r.Leitor.Arquivo = std::string("<Nfse><InfNfse><DataEmissao>") + c.texto + "</DataEmissao></InfNfse></Nfse>";
    r.LerXml();
    EXPECT_EQ(nfse.DataEmissao, c.esperado) << int(c.provedor) << ' ' << c.texto;
  }

  // A date that is none is an error naming its element, never a date read anyhow.
  for (const auto p : {proNFSeBrasil, proAdm, proGINFES}) {
    TNFSe nfse;
    TNFSeR r(nfse, leitores);
    r.Provedor = p;
    // Month 13, day 45 and the trailing x fit none of the forms above. The three providers have
    // different date forms in that table, so the refusal is checked for each of those forms.
    r.Leitor.Arquivo = "<Nfse><InfNfse><DataEmissao>2024-13-45 x</DataEmissao></InfNfse></Nfse>";
    try {
      r.LerXml();
      ADD_FAILURE() << int(p);
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("DataEmissao"), std::string::npos) << e.what();
    }
  }
}

// For proGINFES the group is enough: its case has a code and no date and still gives snSim. For
// proBetha and proISSIntel the date decides: an empty DataHora or no date element gives snNao, and
// the same providers with a date give snSim. The date may stand in DataHora or in
// DataHoraCancelamento.
TEST(NFSeRLegado, ACancellationGroupCancelsTheNoteUnlessUndatedForBethaAndISSIntel) {
  struct Caso {
    TnfseProvedor provedor;
    const char* cancelamento;
    TnfseSimNao cancelada;
  };
  const Caso casos[] = {
      {proGINFES, "<NfseCancelamento><Confirmacao><CodigoCancelamento>2</CodigoCancelamento></Confirmacao></NfseCancelamento>",
       snSim},
      {proBetha, "<NfseCancelamento><Confirmacao><DataHora/></Confirmacao></NfseCancelamento>", snNao},
      {proISSIntel, "<CancelamentoNfse><CodigoCancelamento>2</CodigoCancelamento></CancelamentoNfse>", snNao},
      {proBetha, "<NfseCancelamento><DataHora>2024-03-06T08:00:00</DataHora></NfseCancelamento>", snSim},
      {proISSIntel, "<CancelamentoNfse><DataHoraCancelamento>2024-03-06T08:00:00</DataHoraCancelamento></CancelamentoNfse>",
       snSim},
      {proSigCorp, "<CancelamentoNfse><DataHoraCancelamento>06/03/2024 08:00:00</DataHoraCancelamento></CancelamentoNfse>",
       snSim},
  };
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  for (const auto& c : casos) {
    TNFSe nfse;
    TNFSeR r(nfse, leitores);
    r.Provedor = c.provedor;
    // The cancellation and the substitution are siblings of Nfse, outside InfNfse, so the reader
    // must look beyond the group it reads the header from. The substitute's number is expected
    // whether the note is cancelled or not.
    r.Leitor.Arquivo = std::string("<CompNfse><Nfse><InfNfse><Numero>1</Numero></InfNfse></Nfse>") + c.cancelamento +
                       "<NfseSubstituicao><NfseSubstituidora>9</NfseSubstituidora></NfseSubstituicao></CompNfse>";
    ASSERT_TRUE(r.LerXml()) << c.cancelamento;
    EXPECT_EQ(nfse.Cancelada, c.cancelada) << int(c.provedor) << ' ' << c.cancelamento;
    EXPECT_EQ(nfse.Status, c.cancelada == snSim ? srCancelado : srNormal) << c.cancelamento;
    EXPECT_EQ(nfse.NfseSubstituidora, "9");
    // The proGINFES case states no date, so there is none to compare. The proSigCorp text
    // 06/03/2024 is read day first here, although its issue date in the table of the earlier test
    // is month first.
    if (c.cancelada == snSim && c.provedor != proGINFES)
      EXPECT_EQ(nfse.NfseCancelamento.DataHora, (rtl::DateTime{{2024, 3, 6}, {8, 0, 0, 0}})) << c.cancelamento;
  }
}

// A municipality code or city name is looked up in the city file, with OrgaoGerador again before
// Servico, and cMun under emit serves as such a code too. Some elements identify the provider by
// themselves: numero_nfse with serie_nfse gives proIPM, and nrNfse gives proEquiplano, neither of
// which is in the city file. A text with none of these ends at ProvedorConf, here proWebISS.
TEST(NFSeRLegado, TheProviderOfAnNfseComesFromItsMunicipalityOrItsOwnElements) {
  testing_support::TempDir dir;
  testing_support::writeFile(dir / "Cidades.ini", kCidades);
  struct Caso {
    const char* xml;
    TnfseProvedor provedor;
  };
  const Caso casos[] = {
      {"<CompNfse><Nfse><InfNfse><OrgaoGerador><CodigoMunicipio>4106902</CodigoMunicipio></OrgaoGerador>"
       "<Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></InfNfse></Nfse></CompNfse>",
       proBetha},
      {"<Nfse><PrestadorServico><Cidade>Curitiba</Cidade></PrestadorServico></Nfse>", proIssCuritiba},
      {"<nfse><numero_nfse>1</numero_nfse><serie_nfse>1</serie_nfse></nfse>", proIPM},
      {"<nfse><nrNfse>1</nrNfse></nfse>", proEquiplano},
      {"<Nfse><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Nfse>", proGINFES},
      {"<NFe><emit><cMun>4106902</cMun></emit></NFe>", proBetha},
      {"<Notas><Nota><Numero>1</Numero></Nota></Notas>", proWebISS},
  };
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  for (const auto& c : casos) {
    TNFSe nfse;
    TNFSeR r(nfse, leitores);
    r.PathIniCidades = dir.path().string();
    r.ProvedorConf = proWebISS;
    r.Leitor.Arquivo = c.xml;
    EXPECT_TRUE(r.LerXml()) << c.xml;
    EXPECT_EQ(r.Provedor, c.provedor) << c.xml;
    EXPECT_EQ(chamada.layout, ProvedorToLayOut(c.provedor)) << c.xml;
  }
}

// The competence is a text, not a date. ProTecnos and proSimplISSv2 have the ISO form turned into
// day/month/year, with the time when the source has one. proGINFES keeps the text as it came, so
// 03/2024, which has no day, passes unchanged.
TEST(NFSeRLegado, TheCompetenceIsKeptAsTheProviderStatesIt) {
  struct Caso {
    TnfseProvedor provedor;
    const char* texto;
    const char* competencia;
  };
  const Caso casos[] = {
      {ProTecnos, "2024-03-05T10:20:30", "05/03/2024 10:20:30"},
      {proSimplISSv2, "2024-03-05", "05/03/2024"},
      {proGINFES, "2024-03-05T10:20:30", "2024-03-05T10:20:30"},
      {proGINFES, "03/2024", "03/2024"},
  };
  Chamada chamada;
  const auto leitores = LeitoresDeTeste(chamada);
  for (const auto& c : casos) {
    TNFSe nfse;
    TNFSeR r(nfse, leitores);
    r.Provedor = c.provedor;
    r.Leitor.Arquivo = std::string("<Nfse><InfNfse id=\"n1\"><Competencia>") + c.texto + "</Competencia></InfNfse></Nfse>";
    r.LerXml();
    EXPECT_EQ(nfse.Competencia, c.competencia) << int(c.provedor) << ' ' << c.texto;
    // The attribute is a lower-case id here and Id in kNfse; both fill the same field.
    EXPECT_EQ(nfse.InfID.ID, "n1");
  }
}

// The service group read by a provider's reader from the fields given.
TDadosServico ServicoLido(TnfseProvedor provedor, const std::string& campos) {
  TNFSe nfse;
  // No reader table is given, because no layout reader is called on this path.
  TNFSeR r(nfse);
  r.Provedor = provedor;
  r.Leitor.Arquivo = "<Servico>" + campos + "</Servico>";
  // LerItemListaServico reads from the current group. LerXml, which would have set it, is not
  // called, so the root Servico has to be made current by hand first.
  r.Leitor.Grupo = r.Leitor.Documento();
  r.LerItemListaServico();
  return nfse.Servico;
}

// The code is completed before it is put in the provider's form: a bare 7 becomes 07.01 and 14
// becomes 1401, so a missing subitem counts as 01. From there proBHISS drops the leading zero
// (0107 gives 1.07), proAbaco drops zero and point (07.01 gives 701) and proRJ keeps four digits
// (7.01 gives 0701). An empty item gives way to CodigoServico, and proMegaSoft takes
// CodigoTributacaoMunicipio although an item is present.
TEST(NFSeRLegado, TheServiceItemIsStoredInTheProvidersForm) {
  struct Caso {
    TnfseProvedor provedor;
    const char* grupo;
    const char* item;
  };
  const Caso casos[] = {
      {proGINFES, "<ItemListaServico>1401</ItemListaServico>", "14.01"},
      {proGINFES, "<ItemListaServico>7</ItemListaServico>", "07.01"},
      {proGINFES, "<ItemListaServico/><CodigoServico>07.02</CodigoServico>", "07.02"},
      {proBHISS, "<ItemListaServico>0107</ItemListaServico>", "1.07"},
      {ProTecnos, "<ItemListaServico>14.01</ItemListaServico>", "14.01"},
      {proAbaco, "<ItemListaServico>07.01</ItemListaServico>", "701"},
      {proRJ, "<ItemListaServico>7.01</ItemListaServico>", "0701"},
      {proSisPMJP, "<ItemListaServico>14</ItemListaServico>", "1401"},
      {proMegaSoft, "<ItemListaServico>1401</ItemListaServico><CodigoTributacaoMunicipio>0702</CodigoTributacaoMunicipio>",
       "07.02"},
  };
  for (const auto& c : casos) {
    const TDadosServico s = ServicoLido(c.provedor, c.grupo);
    EXPECT_EQ(s.ItemListaServico, c.item) << int(c.provedor) << ' ' << c.grupo;
  }
  // The description is the item's, whatever form it is stored in.
  const TDadosServico s = ServicoLido(proBHISS, "<ItemListaServico>0701</ItemListaServico>");
  EXPECT_EQ(s.ItemListaServico, "7.01");
  // Without this check the next one would also pass if both descriptions were empty.
  EXPECT_FALSE(CodigoToDesc("0701").empty());
  EXPECT_EQ(s.xItemListaServico, CodigoToDesc("0701"));
}

}  // namespace
}  // namespace nfse::legado
