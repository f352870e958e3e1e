// The service-invoice component set up from the settings, the RPS numbers drawn for a
// sale, the RPS filled from the sale and the ISS roundings.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "NFSeBase.h"
#include "nfse/RUDaNFSeXConfiguracoes.h"
#include "nfse/RUDaNFSeXParametros.h"
#include "platform/ini/ini.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeRegistro.h"
#include "sales/fiscal/RPSVenda.h"

namespace {

using namespace vendas::fiscal;

TEST(ArredondaNFSe, TheTwoRulesAndTheSettingThatPicksThem) {
  // The first rule takes a half upwards. The parity rule is not plain half-to-even, which would
  // give 2.47 for 2.4651 and 2.56 for 2.565, where 2.46 and 2.57 are expected. The table fixes
  // these results, so do not replace the function with a library rounding.
  struct Caso {
    double valor, primeira, paridade;
  };
  const Caso casos[] = {
      {2.465, 2.47, 2.46}, {2.4649, 2.46, 2.46}, {2.4651, 2.47, 2.46}, {2.46, 2.46, 2.46},
      {2.565, 2.57, 2.57}, {2.467, 2.47, 2.47},  {2.463, 2.46, 2.46},  {9.995, 10.0, 10.0}, {8.485, 8.49, 8.48},
  };
  for (const auto& k : casos) {
    // The -2 is the power of ten to round to, that is, two decimals.
    EXPECT_DOUBLE_EQ(ArredondaValorNFSe(-2, k.valor), k.primeira) << k.valor;
    EXPECT_DOUBLE_EQ(ArredondaValorNFSeParidade(-2, k.valor), k.paridade) << k.valor;
  }
  // An empty or unknown rule leaves the amount as it is, 2.465 with its three decimals; it does
  // not fall back to one of the roundings.
  const std::pair<const char*, const char*> porRegra[] = {
      {"Arredonda", "2.47"}, {"Arredonda(ii)", "2.46"}, {"Trunca", "2.46"}, {"", "2.465"}, {"OUTRA", "2.465"}};
  for (const auto& [regra, esperado] : porRegra) EXPECT_EQ(ArredondaISS(regra, "2.465"), esperado) << regra;
}

class RpsVenda : public BaseNFSe {
 protected:
  std::string reserva(const std::string& numero) { return ReservaRPS(c(), "NC", numero).numero; }
  // Goes through the whole sequence for a sale: empty the list, configure, reserve the number,
  // fill the RPS. The reference returned points into the component's list, so it must not be used
  // after the next call, which clears that list.
  nfse::TNFSe& alimenta(const std::string& numero) {
    nfse_.NotasFiscais().Clear();
    const auto r0 = ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_});
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(r0.ok) << r0.mensagem;
    const auto r1 = AlimentaNFSeX(c(), nfse_, "NC", numero, ReservaRPS(c(), "NC", numero));
    EXPECT_TRUE(r1.ok) << r1.mensagem;
    return nfse_.NotasFiscais().Items(0).NFSe;
  }
};

TEST_F(RpsVenda, SetUpFromTheRowsWithTheSealedSecretsAndTheCertificateInMemory) {
  // The password is stored sealed and must reach the component in plain form, as checked below.
  c().execute("UPDATE tnfse SET WebUser = 'loja', WebSenha = :pS, Ambiente = 'PRODUCAO', SSLType = 'LT_TLSv1'",
              {{"pS", secrets::seal("senha-da-prefeitura")}});
  const auto r = ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_});
  ASSERT_TRUE(r.ok) << r.mensagem;
  // A reference to the component's own configuration, so the checks after the second set-up see
  // the new values without fetching it again.
  auto& cfg = nfse_.Configuracoes();
  EXPECT_EQ(cfg.Geral().Provedor, nfse::proISSNet);
  EXPECT_EQ(cfg.Geral().Emitente.CNPJ, nfse_teste::Certs().cnpj);
  EXPECT_EQ(cfg.Geral().Emitente.InscMun, "12345");
  EXPECT_EQ(cfg.Geral().Emitente.WSUser, "loja");
  // The user name fills the authorization key as well; there is no separate column for it in this
  // set-up.
  EXPECT_EQ(cfg.Geral().Emitente.WSChaveAutoriz, "loja");
  EXPECT_EQ(cfg.Geral().Emitente.WSSenha, "senha-da-prefeitura");
  EXPECT_EQ(cfg.WebServices().Ambiente, fiscal::taProducao);
  EXPECT_EQ(cfg.WebServices().UF(), "PA");
  EXPECT_EQ(cfg.WebServices().TimeOut(), 10000);
  EXPECT_EQ(cfg.WebServices().SSLType(), fiscal::LT_TLSv1_2);  // TLS 1.0 is not taken
  EXPECT_EQ(cfg.Arquivos().PathGer, (pasta_ / "NFS-e").string());
  // The A1 certificate is its stored content, never a file in the installation folder.
  EXPECT_FALSE(cfg.Certificados().DadosPFX().empty());
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "certificado.pfx"));
  // Its expiry, unknown until now, is written back.
  EXPECT_NE(campo("SELECT DataValidade FROM tcertificadodigital"), "<NULL>");

  // A user taken out leaves no credentials of the earlier set-up; a case-different
  // environment is homologation.
  c().execute("UPDATE tnfse SET WebUser = '', Ambiente = 'Producao'");
  ASSERT_TRUE(ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_}).ok);
  EXPECT_EQ(cfg.Geral().Emitente.WSUser, "");
  EXPECT_EQ(cfg.Geral().Emitente.WSSenha, "");
  EXPECT_EQ(cfg.Geral().Emitente.WSChaveAcesso, "");
  EXPECT_EQ(cfg.WebServices().Ambiente, fiscal::taHomologacao);
}

TEST_F(RpsVenda, SetUpRefusals) {
  struct Caso {
    // desfaz holds the statement that puts the row back, and trecho a fragment the refusal has to
    // contain.
    const char* nome;
    const char* sql;
    const char* desfaz;
    const char* trecho;
  };
  const Caso casos[] = {
      {"sem certificado", "UPDATE tcertificadodigital SET Modelo = NULL", "UPDATE tcertificadodigital SET Modelo = 'A1'",
       "Erro: Certificado digital não cadastrado no sistema."},
      {"municipio sem provedor", "UPDATE tempresa SET CodigoMunicipio = '1500107'",
       "UPDATE tempresa SET CodigoMunicipio = '1505304'", "não está associado a nenhum Provedor"},
      {"provedor sem classe", "UPDATE tempresa SET CodigoMunicipio = '1500206'",
       "UPDATE tempresa SET CodigoMunicipio = '1505304'", "(X)."},
  };
  for (const auto& k : casos) {
    c().execute(k.sql);
    const auto r = ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_});
    // Undone before the checks, so the next case starts from a sound installation whatever the
    // result here.
    c().execute(k.desfaz);
    EXPECT_FALSE(r.ok) << k.nome;
    EXPECT_NE(r.mensagem.find(k.trecho), std::string::npos) << k.nome << ": " << r.mensagem;
    // The refusals share the same opening, which names the action attempted; the cause follows it.
    EXPECT_EQ(r.mensagem.rfind("Ação: Tentativa de configurar NFS-e", 0), 0u) << r.mensagem;
  }
}

TEST_F(RpsVenda, NumbersDrawnForTheSaleAndKeptForItsRetry) {
  const auto a = venda({"100.00"}), b = venda({"100.00"});
  // The counters stand at 41, so the first draw gives 42 for both the RPS and the batch.
  const auto ra = ReservaRPS(c(), "NC", a);
  EXPECT_EQ(ra.numero, "42");
  EXPECT_EQ(ra.serie, "A1");
  EXPECT_EQ(ra.lote, "42");
  EXPECT_FALSE(ra.enviado);
  // A retry of the sale gets the same; the next sale the next ones, though nothing was recorded.
  MarcaRPSEnviado(c(), "NC", a);
  // The reservation is kept for the sale. After it is marked as sent, asking again returns the
  // same number and reports the sending, so a retry can tell that the RPS may already have reached
  // the municipality.
  const auto de_novo = ReservaRPS(c(), "NC", a);
  EXPECT_EQ(de_novo.numero, "42");
  EXPECT_TRUE(de_novo.enviado);
  EXPECT_EQ(reserva(b), "43");
  EXPECT_EQ(ReservaRPS(c(), "NC", b).lote, "43");

  // Counters empty: batch 1, the RPS takes the sale's number; the lowest pooled number
  // nobody holds comes first when the pool is in use.
  c().execute("DELETE FROM tnfsereservada");
  // The counters are emptied after the reservations were deleted; with its reservation still
  // there, sale a would get its 42 back.
  c().execute("UPDATE tnfse SET NumLote = '', NumRPS = '', Serie = ''");
  const auto vazia = ReservaRPS(c(), "NC", a);
  EXPECT_EQ(vazia.lote, "1");
  EXPECT_EQ(vazia.numero, a);
  // With no series set, the document type of the sale takes its place.
  EXPECT_EQ(vazia.serie, "NC");
  setConfig("NFSeArmazenarNumeroRPSCancelamento", "SIM");
  // The lower RPS number is inserted second, to show that the order of the rows does not matter.
  // The ORC row is lower still but belongs to another document, so it must not be drawn.
  c().execute("INSERT INTO tnumero (Documento, Numero) VALUES ('RPS', '000040'), ('RPS', '000035'), ('ORC', '000001')");
  const auto c1 = venda({"1.00"}), c2 = venda({"1.00"}), c3 = venda({"1.00"});
  const auto p1 = ReservaRPS(c(), "NC", c1);
  EXPECT_EQ(p1.numero, "000035");
  // Tells the caller that the number came from the pool and not from the counter.
  EXPECT_TRUE(p1.pool);
  EXPECT_EQ(reserva(c2), "000040");
  // With both pooled numbers held by c1 and c2, the empty RPS counter applies again and the sale's
  // own number is used.
  EXPECT_EQ(reserva(c3), c3);  // the pool is used up

  // The municipality numbers the RPS: nothing is drawn for it.
  setConfig("NFSeInformarNumeroSerieRPSEmissao", "NAO");
  // With the setting at NAO the reservation leaves number and series empty, although the pool
  // setting is still on.
  const auto d = ReservaRPS(c(), "NC", venda({"1.00"}));
  EXPECT_EQ(d.numero, "");
  EXPECT_EQ(d.serie, "");
}

TEST_F(RpsVenda, TwoWorkstationsDrawDifferentNumbers) {
  std::vector<std::string> vendas;
  for (int i = 0; i < 8; ++i) vendas.push_back(venda({"10.00"}));
  // Sized before the threads start, so each one writes to its own element and no lock is needed.
  std::vector<RpsReservado> r(vendas.size());
  std::vector<std::thread> estacoes;
  for (std::size_t i = 0; i < vendas.size(); ++i)
    estacoes.emplace_back([&, i] {
      // Each thread opens its own connection, as a workstation would. On a shared connection the
      // draws would not compete in the database, which is what is tested.
      db::Connection conn;
      conn.connect(db_.params());
      r[i] = ReservaRPS(conn, "NC", vendas[i]);
    });
  for (auto& t : estacoes) t.join();
  // A number drawn twice collapses in the set, so eight entries prove eight different draws.
  std::set<std::string> rps, lotes;
  for (const auto& x : r) {
    rps.insert(x.numero);
    lotes.insert(x.lote);
  }
  EXPECT_EQ(rps.size(), vendas.size());
  EXPECT_EQ(lotes.size(), vendas.size());
  // The set orders text, which agrees with the numbers here because 42 to 49 all have two digits.
  EXPECT_EQ(*rps.begin(), "42");
}

TEST_F(RpsVenda, RpsFromTheSaleWithTheIssByTheInstallationsRounding) {
  struct Caso {
    const char* calculo;
    double iss;
  };
  // The services add up to 123.25 and 2 % of that is 2.465, an exact half cent on which the rules
  // part. With no rule the third decimal stays.
  const Caso casos[] = {{"Arredonda", 2.47}, {"Arredonda(ii)", 2.46}, {"Trunca", 2.46}, {"", 2.465}};
  for (const auto& k : casos) {
    c().execute("UPDATE tnfse SET IssCalculo = :pC", {{"pC", std::string(k.calculo)}});
    const auto& n = alimenta(venda({"100.00", "23.25"}));
    EXPECT_EQ(n.Servico.Valores.ValorIss, rtl::Decimal::fromDouble(k.iss)) << k.calculo;
    EXPECT_EQ(n.ValoresNfse.ValorIss, rtl::Decimal::fromDouble(k.iss)) << k.calculo;
  }
  c().execute("UPDATE tnfse SET IssCalculo = 'Arredonda'");
  // The four sales of the loop hold reservations; with them gone and the counters still at 41, the
  // next sale draws 42 again.
  c().execute("DELETE FROM tnfsereservada");
  setConfig("NFSeInserirObsNaDescricao", "SIM");
  // The ampersand is taken out of the taker's name and the blanks around it stay, hence the two
  // blanks in "A  B LTDA" below.
  c().execute("UPDATE tcli SET Nome = 'A & B LTDA' WHERE Controle = :pK", {{"pK", cliente_}});
  const auto numero = venda({"100.00", "23.25"}, "Cliente pediu revisão");
  const auto& n = alimenta(numero);
  EXPECT_EQ(nfse_.NotasFiscais().NumeroLote, "42");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "42");
  EXPECT_EQ(n.IdentificacaoRps.Serie, "A1");
  EXPECT_EQ(n.Servico.Valores.ValorServicos, rtl::Decimal::fromDouble(123.25));  // the part is not a service
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, rtl::Decimal::fromDouble(123.25));
  EXPECT_EQ(n.Servico.Valores.Aliquota, rtl::Decimal::fromDouble(2));
  // The ISS is not withheld here, so the net value equals the value of the services.
  EXPECT_EQ(n.ValoresNfse.ValorLiquidoNfse, rtl::Decimal::fromDouble(123.25));
  EXPECT_EQ(n.Servico.Valores.IssRetido, nfse::stNormal);
  // One passage for each service line, then the remark of the sale without its accents, then the
  // reference that ties the note to its sale.
  EXPECT_EQ(n.Servico.Discriminacao,
            "01 TROCA DE OLEO Unit. R$ 100,00 Desc. R$ 0,00 Total R$ 100,00;"
            "01 TROCA DE OLEO Unit. R$ 23,25 Desc. R$ 0,00 Total R$ 23,25;"
            "OBSERVACAO: Cliente pediu revisao REF:NC" + numero);
  EXPECT_EQ(n.OutrasInformacoes, "Prestacao de Servicos. OBSERVACAO: Cliente pediu revisao REF:NC" + numero);
  ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(n.Servico.ItemServico.Items(1).ValorUnitario, rtl::Decimal::fromDouble(23.25));
  EXPECT_EQ(n.Tomador.RazaoSocial, "A  B LTDA");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(n.Prestador.IdentificacaoPrestador.CpfCnpj, nfse_teste::Certs().cnpj);
  EXPECT_EQ(n.OptanteSimplesNacional, nfse::snNao);
  // Feeding the RPS writes nothing of the counters.
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "41/41");
}

TEST_F(RpsVenda, RetentionRateDividedAndTakerPlaceholder) {
  // The customer who retains the ISS makes the taker responsible, whatever the setting.
  c().execute("UPDATE tcli SET IssReter = 'S', CpfCnpj = '' WHERE Controle = :pK", {{"pK", cliente_}});
  // The rate is stored as 5 and the setting asks for it divided by 100.
  c().execute("UPDATE tnfse SET Aliquota = 5, AliquotaDiv100 = 'SIM'");
  const auto& n = alimenta(venda({"200.00"}));
  EXPECT_EQ(n.Servico.Valores.IssRetido, nfse::stRetencao);
  EXPECT_EQ(n.Servico.ResponsavelRetencao, nfse::rtTomador);
  // 5 % of 200.00. Being withheld by the taker, it also leaves the net value, 200.00 - 10.00 =
  // 190.00.
  EXPECT_EQ(n.Servico.Valores.ValorIssRetido, rtl::Decimal::fromDouble(10));
  EXPECT_EQ(n.ValoresNfse.ValorLiquidoNfse, rtl::Decimal::fromDouble(190));
  EXPECT_EQ(n.ValoresNfse.Aliquota, rtl::Decimal::fromDouble(0.05));  // the model's rate, divided
  EXPECT_EQ(n.ValoresNfse.ValorIss, rtl::Decimal::fromDouble(10));     // the tax still 5 % of the base
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "00000000000");  // the municipality's placeholder
}

TEST_F(RpsVenda, AServiceLineWithoutQuantityIsRefusedWithItsMessage) {
  const auto numero = venda({"50.00"});
  // Limited to the service lines by their TIS; the part of the sale keeps its quantity, so the
  // refusal comes from the service.
  c().execute("UPDATE titemvenda SET Quantidade = 0 WHERE Numero = :pN AND TIS = '09'", {{"pN", numero}});
  ASSERT_TRUE(ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_}).ok);
  const auto r = AlimentaNFSeX(c(), nfse_, "NC", numero, ReservaRPS(c(), "NC", numero));
  EXPECT_FALSE(r.ok);
  // The message opens with the action and, after two line breaks, the error; the line below checks
  // that it names the service concerned.
  EXPECT_EQ(r.mensagem.rfind("Ação: Tentativa de alimentar NFS-e (X).\r\rErro: ", 0), 0u) << r.mensagem;
  EXPECT_NE(r.mensagem.find("TROCA DE OLEO"), std::string::npos);
}

}  // namespace

namespace {

using namespace vendas::fiscal;

class CompletaNFSe : public BaseNFSe {};

TEST_F(CompletaNFSe, TheNoteGetsTheCompanyTheTakersRegistrationAndItsSaleBack) {
  ASSERT_TRUE(ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_}).ok);
  c().execute("UPDATE tcli SET RgInscEst = '123456789' WHERE Controle = :pK", {{"pK", cliente_}});
  setConfig("NFSeInserirDadosVeiculoNaDescricao", "SIM");
  const auto numero = venda({"10.00"});
  c().execute("UPDATE tvenda SET Placa = 'ABC1D23', Veiculo = 'GOL & CIA' WHERE Numero = :pN", {{"pN", numero}});
  // This row links the protocol of the note to its sale, which is how the sale is found again
  // further down.
  c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, Protocolo) VALUES ('NC', :pN, "
              "'NFS-E', '000000101', 'PROT88')",
              {{"pN", numero}});
  struct Caso {
    const char *telefone, *celular, *esperado;
  };
  // The telephone is used when it is complete, with ten digits for a landline. Six digits are not
  // enough, so the mobile number with eleven takes its place, and when neither is complete the
  // contact already in the note stays.
  const Caso casos[] = {{"9135441234", "91988887777", "(91)3544-1234"},
                        {"913544", "91988887777", "(91)9.8888-7777"},
                        {"913544", "9198888", "antigo"}};
  for (const auto& k : casos) {
    c().execute("UPDATE tempresa SET Telefone = :pT, Celular = :pC", {{"pT", std::string(k.telefone)}, {"pC", std::string(k.celular)}});
    auto& lista = nfse_.NotasFiscais();
    lista.Clear();
    auto& n = lista.New().NFSe;
    // A value that was there before, so the third case can tell "left alone" from "emptied".
    n.Prestador.Contato.Telefone = "antigo";
    n.Tomador.IdentificacaoTomador.CpfCnpj = "12345678909";
    // Matches the protocol archived above; from it the sale and its vehicle are recovered.
    n.NumeroLote = "PROT88";  // read back from the archive without its other information
    CompletaPrestadorTomadorNFSeX(c(), nfse_);
    EXPECT_EQ(n.Prestador.Contato.Telefone, k.esperado) << k.telefone << " " << k.celular;
    EXPECT_EQ(n.Prestador.RazaoSocial, "AUTO PECAS TESTE LTDA");
    EXPECT_EQ(n.Prestador.Endereco.Endereco, "RUA A");
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.InscricaoEstadual, "123456789");
    // In the vehicle the ampersand becomes E, unlike in the taker's name, where it is dropped.
    EXPECT_EQ(n.OutrasInformacoes, "Prestacao de Servicos. VEICULO: ABC1D23 GOL E CIA REF:NC" + numero);
  }
  // A taker the registry does not know has no state registration.
  auto& n = nfse_.NotasFiscais().Items(0).NFSe;
  n.Tomador.IdentificacaoTomador.CpfCnpj = "98765432100";
  // Put there so the check shows that an old registration is cleared and not just left empty.
  n.Tomador.IdentificacaoTomador.InscricaoEstadual = "999";
  CompletaPrestadorTomadorNFSeX(c(), nfse_);
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.InscricaoEstadual, "");
}

// A municipality whose generation and cancellation requests go unsigned says so in its
// entry of the municipality table: 3504503's entry of the shipped table carries the flag,
// and its parameters, on a provider the test's municipality serves, take the signature off.
TEST_F(CompletaNFSe, AMunicipalityMarkedUnsignedGetsNoSignatureOnGenerationAndCancellation) {
  const auto embutida = ini::IniFile::fromText(nfse::TabelaMunicipiosEmbutida());
  // The parameters are taken from the built-in table and not typed here, so the test fails if the
  // flag disappears from that entry.
  const std::string params = embutida.readString("3504503", "Params", "");
  nfse::TRUDaNFSeXConfigParams lidos;
  lidos.setAsString(params);
  ASSERT_TRUE(lidos.TemParametro("NaoAssinarGerarCancelar")) << params;
  EXPECT_EQ(embutida.readString("3504503", "Nome", ""), "Avare");
  // Appends the entry to the table in the program folder, pointing at the test's own municipality.
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the set-up reads it.
  std::ofstream(inst_.programa / "RUDaNFSeXServicos.ini", std::ios::app)
      << "[3504503]\nNome=Avare\nUF=SP\nProvedor=ISSNet\nVersao=2.04\nParams=" << params << "\n"
      << "ProRecepcionar=" << municipio_.Url() << "\nHomRecepcionar=" << municipio_.Url() << "\n";
  ASSERT_TRUE(ConfiguraNFSeX(c(), nfse_, {.instalacao = pasta_}).ok);
  // The baseline: under the company's original municipality the generation request is signed, so
  // the result below is due to the entry's parameters.
  EXPECT_TRUE(nfse_.Provider()->ConfigAssinar().RpsGerarNFSe);
  // A second component, so the unsigned case does not start from the provider already loaded in
  // the first.
  nfse::TRUDaNFSeX outro;
  prepara(outro);
  // The company's municipality code selects the entry of the table.
  c().execute("UPDATE tempresa SET CodigoMunicipio = '3504503'");
  ASSERT_TRUE(ConfiguraNFSeX(c(), outro, {.instalacao = pasta_}).ok);
  EXPECT_FALSE(outro.Provider()->ConfigAssinar().RpsGerarNFSe);
  EXPECT_FALSE(outro.Provider()->ConfigAssinar().CancelarNFSe);
}

}  // namespace

namespace {

class SubstituicaoNFSe : public BaseNFSe {};

TEST_F(SubstituicaoNFSe, TheNewNoteIsBookedAndTheReplacedOneLeavesItsSale) {
  const auto velha = venda({"10.00"}), nova = venda({"20.00"});
  // The old sale has both an NF-e and an NFS-e, so after the substitution it has to go back to the
  // NF-e and not to nothing.
  c().execute("UPDATE tvenda SET DocFiscal = 'MIXTO', NumFiscal = 'NF-E NFS-E' WHERE Numero = :pN", {{"pN", velha}});
  c().execute("UPDATE tvenda SET DocFiscal = 'NF-E', NumFiscal = '000000077' WHERE Numero = :pN", {{"pN", nova}});
  // An empty RPS counter means the installation does not count them; the last check depends on it.
  c().execute("UPDATE tnfse SET NumRPS = ''");
  c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal) VALUES "
              "('NC', :pV, 'NF-E', '000004567', 'NFE'), ('NC', :pV, 'NFS-E', '000000123', 'VELHA')",
              {{"pV", velha}});
  // The new note, as received for the sale nova. Its number "200" is archived with nine digits, as
  // 000000200.
  vendas::fiscal::NFSeEmitida n;
  n.documento = "NC";
  n.numero = nova;
  n.numeroNFSe = "200";
  n.xml = "NOVA";
  n.data = {2026, 3, 5};
  n.total = "20.00";
  n.lote = "42";
  n.numeroRps = "7";

  // A number typed as it is not archived moves nothing.
  vendas::fiscal::RegistraSubstituicaoNFSe(c(), n, "123");
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", velha), "MIXTO NF-E NFS-E");
  // The first call did book the new note, though it left the old sale alone. Its archive row and
  // the sale's fields are put back so that the second call starts from the same state.
  c().execute("DELETE FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", nova}});
  c().execute("UPDATE tvenda SET DocFiscal = 'NF-E', NumFiscal = '000000077' WHERE Numero = :pN", {{"pN", nova}});

  // The replaced note is found by the number as it is archived, with its leading zeros.
  vendas::fiscal::RegistraSubstituicaoNFSe(c(), n, "000000123");
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", nova), "MIXTO NF-E NFS-E");
  // The number comes from the NF-e still archived for the sale, since "NF-E NFS-E" held none.
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", velha), "NF-E 000004567");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumOrigem, DocFiscal, NumFiscal) ORDER BY Controle) FROM tarquivofiscal"),
            velha + "NF-E000004567," + nova + "NFS-E000000200");
  // The replaced note is moved and not lost: its content goes to the cancelled archive with a
  // justification naming the new note and its sale.
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', NumFiscal, ' ', ArquivoFiscal, ' ', Justificativa) FROM tarquivofiscalcanc"),
            velha + " 000000123 VELHA Oper. subst. nova NFS-e 000000200 ref. a NC " + nova);
  // The batch counter moves from 41 to the note's 42, while RPS number 7 is not written over the
  // empty counter.
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS, '/') FROM tnfse"), "42//");  // an empty RPS counter stays empty
}

}  // namespace
