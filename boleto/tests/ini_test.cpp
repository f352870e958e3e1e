// Slip component INI interface: configuration written and read back, titles and NF-e
// read from INI text, the return outcome written, bank choice, the online query filter,
// unknown and missing keys, and web-service secrets never written in the clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <unistd.h>

#include "boleto/RUDaBoleto.h"
#include "platform/secrets/secrets.h"

namespace boleto {
namespace {

namespace fs = std::filesystem;
using rtl::Date;

// Binary mode keeps the bytes as they are on disk, which the ANSI and exact-content checks depend
// on. A file that cannot be opened yields an empty string, so a search for absent text would pass
// on it; the callers also look for text that must be present.
std::string lerArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns the outcome of a call into text, so one comparison covers both whether it threw and what
// it said. The marker returned when nothing is thrown lets a table of cases expect success in the
// same way. Exceptions not derived from std::exception pass through.
std::string mensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nenhuma exceção)";
}

// Gives each test its own folder and its own sealing key, so tests neither read each other's INI
// files nor touch a key outside the folder. The process id and test name in the path keep parallel
// runs apart.
class Ini : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vorlen_boleto_ini_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an interrupted run could carry an old
    // Retorno.ini or key into this test.
    fs::remove_all(dir);
    fs::create_directories(dir);
    secrets::setKeyFile(dir / "vorlen.key");
  }
  void TearDown() override {
    // The key file setting is held outside the test object, so it is reset before the folder it
    // points into disappears.
    secrets::setKeyFile({});
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Round trip: one component is filled and written to config.ini, then a second, fresh one reads
// that file and must match field by field. The text values all differ from one another, so a value
// stored under another field's key shows up as a mismatch.
TEST_F(Ini, ConfiguracaoGravadaELidaDeVolta) {
  TRUDaBoleto a;
  a.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  TRUDaCedente& c = a.Cedente();
  c.Nome = "Auto Peças São João Ltda";
  c.FantasiaCedente = "Peças SJ";
  c.TipoInscricao = TRUDaPessoaCedente::pFisica;
  c.SetCNPJCPF("11144477735");
  c.Logradouro = "Rua Sete";
  c.NumeroRes = "77";
  c.Bairro = "Centro";
  c.Cidade = "Maringá";
  c.CEP = "87010000";
  c.Complemento = "Sala 2";
  c.UF = "PR";
  c.Telefone = "4430001000";
  c.CodigoCedente = "4321";
  c.Modalidade = "19";
  c.CodigoTransmissao = "TX9";
  c.Convenio = "1234567";
  c.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  c.TipoCarteira = TRUDaTipoCarteira::tctRegistrada;
  c.IdentDistribuicao = TRUDaIdentDistribuicao::tbBancoDistribui;
  c.Operacao = "OP1";
  c.PIX.Chave = "pix@pecas.com.br";
  c.PIX.TipoChavePIX = TRUDaPIXTipoChave::tchEmail;
  c.SetAgencia("3064");
  c.AgenciaDigito = "3";
  c.SetConta("10207");
  c.ContaDigito = "7";
  c.DigitoVerificadorAgenciaConta = "X";
  c.CedenteWS.ClientID = "cliente-123";
  c.CedenteWS.ClientSecret = "segredo-do-cliente";
  c.CedenteWS.KeyUser = "chave-do-usuario";
  c.CedenteWS.Scope = "cobrancas.boletos-info";
  c.CedenteWS.IndicadorPix = true;
  a.LayoutRemessa = TRUDaLayoutRemessa::c240;
  a.Homologacao = true;
  a.ImprimirMensagemPadrao = false;
  a.LeCedenteRetorno = true;
  a.LerNossoNumeroCompleto = true;
  a.RemoveAcentosArqRemessa = true;
  a.PrefixArqRemessa = "CB";
  a.Banco().SetLocalPagamento("Pagável em qualquer banco");
  a.Banco().CIP = "865";
  // A list goes into a single INI value joined with a vertical bar and is split again on reading,
  // as the two checks on it below show.
  a.Banco().BancoClass().OrientacoesBanco = {"Linha um", "Linha dois"};
  a.Banco().BancoClass().CasasDecimaisMoraJuros = 4;
  a.Banco().BancoClass().DensidadeGravacao = "01600";
  a.Banco().BancoClass().LayoutVersaoArquivo = 84;
  a.Banco().BancoClass().LayoutVersaoLote = 43;
  a.Configuracoes().Arquivos.LogRegistro = true;
  a.Configuracoes().Arquivos.PathGravarRegistro = "/var/log/boletos";
  a.Configuracoes().WebService.Ambiente = TfscTipoAmbiente::taProducao;
  a.Configuracoes().WebService.SSLHttpLib = TSSLHttpLib::httpWinHttp;
  // This title exists only to prove that writing the configuration leaves it out; the reader must
  // end with an empty list.
  a.CriarTituloNaLista().NumeroDocumento = "NAO-VAI";

  const std::string dirTexto = dir.string() + "/";
  ASSERT_TRUE(a.GravarConfiguracao(dirTexto, "config.ini"));
  const std::string arquivo = lerArquivo(dir / "config.ini");
  // Secrets never in the clear; the configuration leaves the titles out; ANSI text.
  EXPECT_EQ(arquivo.find("segredo-do-cliente"), std::string::npos);
  EXPECT_EQ(arquivo.find("chave-do-usuario"), std::string::npos);
  EXPECT_EQ(arquivo.find("[Titulo"), std::string::npos);
  // The bytes E7 and E3 are ç and ã in the ANSI code page, where UTF-8 would use two bytes each.
  // The literal is split after \xE7 because a hex escape takes as many hex digits as follow, and
  // the a of "as" would be swallowed.
  EXPECT_NE(arquivo.find("Nome=Auto Pe\xE7" "as S\xE3o Jo\xE3o Ltda"), std::string::npos);
  EXPECT_NE(arquivo.find("OrientacoesBanco=Linha um|Linha dois"), std::string::npos);

  // A fresh component, so a key that was never written or read shows its default here instead of
  // the value set on the first one.
  TRUDaBoleto b;
  ASSERT_TRUE(b.LerConfiguracao((dir / "config.ini").string()));
  const TRUDaCedente& d = b.Cedente();
  EXPECT_EQ(b.Banco().TipoCobranca(), TRUDaTipoCobranca::cobBancoDoBrasil);
  // Agency, account and CNPJ are compared through the first component's getters, so whatever form
  // the setters stored is the form that must come back.
  for (auto [lido, esperado] : std::vector<std::pair<std::string, std::string>>{
           {d.Nome, c.Nome}, {d.FantasiaCedente, c.FantasiaCedente}, {d.CNPJCPF(), c.CNPJCPF()},
           {d.Logradouro, c.Logradouro}, {d.NumeroRes, c.NumeroRes}, {d.Bairro, c.Bairro},
           {d.Cidade, c.Cidade}, {d.CEP, c.CEP}, {d.Complemento, c.Complemento}, {d.UF, c.UF},
           {d.Telefone, c.Telefone}, {d.CodigoCedente, c.CodigoCedente}, {d.Modalidade, c.Modalidade},
           {d.CodigoTransmissao, c.CodigoTransmissao}, {d.Convenio, c.Convenio}, {d.Operacao, c.Operacao},
           {d.PIX.Chave, c.PIX.Chave}, {d.Agencia(), c.Agencia()}, {d.AgenciaDigito, "3"},
           {d.Conta(), c.Conta()}, {d.ContaDigito, "7"}, {d.DigitoVerificadorAgenciaConta, "X"},
           {d.CedenteWS.ClientID, "cliente-123"}, {d.CedenteWS.ClientSecret, "segredo-do-cliente"},
           {d.CedenteWS.KeyUser, "chave-do-usuario"}, {d.CedenteWS.Scope, c.CedenteWS.Scope},
           {b.PrefixArqRemessa, "CB"}, {b.Banco().LocalPagamento(), "Pagável em qualquer banco"},
           {b.Banco().CIP, "865"}, {b.Banco().BancoClass().DensidadeGravacao, "01600"},
           {b.Configuracoes().Arquivos.PathGravarRegistro, "/var/log/boletos"}})
    EXPECT_EQ(lido, esperado);
  EXPECT_EQ(d.CaracTitulo, TRUDaCaracTitulo::tcVinculada);
  EXPECT_EQ(d.TipoCarteira, TRUDaTipoCarteira::tctRegistrada);
  EXPECT_EQ(d.TipoInscricao, TRUDaPessoaCedente::pFisica);
  EXPECT_EQ(d.IdentDistribuicao, TRUDaIdentDistribuicao::tbBancoDistribui);
  EXPECT_EQ(d.PIX.TipoChavePIX, TRUDaPIXTipoChave::tchEmail);
  EXPECT_TRUE(d.CedenteWS.IndicadorPix);
  EXPECT_EQ(b.LayoutRemessa, TRUDaLayoutRemessa::c240);
  EXPECT_TRUE(b.Homologacao);
  EXPECT_FALSE(b.ImprimirMensagemPadrao);
  EXPECT_TRUE(b.LeCedenteRetorno && b.LerNossoNumeroCompleto && b.RemoveAcentosArqRemessa);
  EXPECT_EQ(b.Banco().BancoClass().OrientacoesBanco, (std::vector<std::string>{"Linha um", "Linha dois"}));
  EXPECT_EQ(b.Banco().BancoClass().CasasDecimaisMoraJuros, 4);
  EXPECT_EQ(b.Banco().BancoClass().LayoutVersaoArquivo, 84);
  EXPECT_EQ(b.Banco().BancoClass().LayoutVersaoLote, 43);
  EXPECT_TRUE(b.Configuracoes().Arquivos.LogRegistro);
  EXPECT_EQ(b.Configuracoes().WebService.Ambiente, TfscTipoAmbiente::taProducao);
  EXPECT_EQ(b.Configuracoes().WebService.SSLHttpLib, TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(b.ListadeBoletos().Count(), 0);
}

// The two directions use different bases. Reading adds one, so 0 becomes 1 and 1 becomes 2, while
// writing puts the stored number out unchanged. Text written with TipoDocumento=1 therefore reads
// back as 2, and callers that feed output into input must allow for it.
TEST_F(Ini, TipoDocumentoContaDeZeroNaEntradaEGravaOProprioTipo) {
  TRUDaBoleto b;
  b.Cedente().TipoDocumento = 2;
  EXPECT_TRUE(b.LerArqIni("[Cedente]\nNome=X\n"));
  EXPECT_EQ(b.Cedente().TipoDocumento, 2);  // absent: kind kept
  b.LerArqIni("[Cedente]\nTipoDocumento=0\n");
  EXPECT_EQ(b.Cedente().TipoDocumento, 1);
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  // The third argument asks for the configuration without the titles.
  EXPECT_NE(b.GravarArqIni(dir.string(), "", true).find("TipoDocumento=1"), std::string::npos);
  // ResponEmissao=3 is present as a decoy: the result has to come from RespEmis=1.
  b.LerArqIni("[Cedente]\nTipoDocumento=1\nRespEmis=1\nResponEmissao=3\n");
  EXPECT_EQ(b.Cedente().TipoDocumento, 2);
  EXPECT_EQ(b.Cedente().ResponEmissao, TRUDaResponEmissao::tbBancoEmite);  // input key RespEmis
}

TEST_F(Ini, SegredosSelados) {
  TRUDaBoleto b;
  // A legacy clear value is read as it stands; a sealed one is opened.
  b.LerArqIni("[WEBSERVICE]\nClientSecret=antigo-claro\nKeyUser=" + secrets::seal("chave-selada") + "\n");
  EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, "antigo-claro");
  EXPECT_EQ(b.Cedente().CedenteWS.KeyUser, "chave-selada");
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  // The clear value read above must come out sealed, so an old configuration loses its readable
  // secret the first time it is written again.
  const std::string texto = b.GravarArqIni(dir.string(), "");
  EXPECT_EQ(texto.find("antigo-claro"), std::string::npos);
  EXPECT_EQ(texto.find("chave-selada"), std::string::npos);
  // Sealed with another installation's key: nothing usable, never the sealed text.
  const std::string alheio = secrets::seal("de-outra-instalacao");
  // Switching the key file after sealing reproduces a configuration copied from another
  // installation.
  secrets::setKeyFile(dir / "outra.key");
  b.LerArqIni("[WEBSERVICE]\nClientSecret=" + alheio + "\n");
  // An empty result keeps the sealed text from being used as if it were the secret itself.
  EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, "");
  // Empty secrets stay empty (no sealed empty text).
  TRUDaBoleto v;
  v.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  const std::string vazio = v.GravarArqIni(dir.string(), "", true);
  // Only a line break follows the equals sign, so an unset secret stays recognisable as unset in
  // the file.
  EXPECT_NE(vazio.find("ClientSecret=\n"), std::string::npos);
}

// The INI text carries legacy clear secrets: reading and writing it creates no file in
// the temporary folder (watched for any file created while the component works).
TEST_F(Ini, TextoLidoEGravadoSemArquivoTemporario) {
  // The watched folder is a subfolder of the test's own, so the key file created next to it does
  // not count as a temporary file.
  const fs::path temporaria = dir / "tmp";
  fs::create_directories(temporaria);
  const char* antes = std::getenv("TMPDIR");
  // The value is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  const std::string salvo = antes ? antes : "";
  ::setenv("TMPDIR", temporaria.c_str(), 1);
  // Non-blocking, because the expected outcome is that there are no events, and a blocking read
  // would then wait forever.
  const int fd = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(fd, 0);
  // The watch has to be in place before the component runs. IN_CREATE also reports a file that is
  // deleted again at once, which the check for an empty folder at the end would miss; IN_MOVED_TO
  // covers one renamed into place.
  ASSERT_GE(::inotify_add_watch(fd, temporaria.c_str(), IN_CREATE | IN_MOVED_TO), 0);

  TRUDaBoleto b;
  EXPECT_TRUE(b.LerArqIni("[WEBSERVICE]\nClientSecret=antigo-claro\n[Banco]\nNumero=1\n"));
  EXPECT_EQ(b.Cedente().CedenteWS.ClientSecret, "antigo-claro");
  EXPECT_FALSE(b.GravarArqIni(dir.string(), "").empty());

  char eventos[4096];
  // With no event queued the read returns -1, while a positive count means at least one file
  // appeared.
  EXPECT_LE(::read(fd, eventos, sizeof eventos), 0) << "a file was created in the temporary folder";
  ::close(fd);
  // The environment belongs to the whole process, and the next SetUp finds its folder through it.
  // A variable that was not set before must be unset, not left empty.
  if (antes)
    ::setenv("TMPDIR", salvo.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(temporaria));
}

TEST_F(Ini, SecoesLidasERetorno) {
  TRUDaBoleto b;
  // The result is false although both values are applied, as the next two checks show. False here
  // means that no section that counts was found, not that nothing changed.
  EXPECT_FALSE(b.LerArqIni("[ARQUIVOS]\nLogRegistro=1\nPathGravarRegistro=/tmp/x\n"));
  EXPECT_TRUE(b.Configuracoes().Arquivos.LogRegistro);
  EXPECT_EQ(b.Configuracoes().Arquivos.PathGravarRegistro, "/tmp/x");
  EXPECT_TRUE(b.LerArqIni("[CEDENTE]\nnome=Loja\\x20Azul\n"));  // any case; \xNN is a byte
  EXPECT_EQ(b.Cedente().Nome, "Loja Azul");
  // Two refusals with different messages: a 255-character string is rejected as invalid INI text,
  // while a short path to a missing file is reported with that path.
  EXPECT_EQ(mensagemDe([&] { b.LerArqIni(std::string(255, 'a')); }), "String INI informada não é válida.");
  EXPECT_EQ(mensagemDe([&] { b.LerArqIni((dir / "nao-existe.ini").string()); }),
            "Arquivo: " + (dir / "nao-existe.ini").string() + " não encontrado.");
}

// Shows which key decides the bank. IndiceRUDa=6 beats Numero=1, Numero takes the bank's own
// number, such as 237, and TipoCobranca works when neither is given.
TEST_F(Ini, EscolhaDoBanco) {
  const std::string naoDefinido = "Banco não definido ou não implementado no RUDaBoleto!";
  struct Caso {
    std::string ini;
    TRUDaTipoCobranca tipo;
    bool recusado;
  } casos[] = {
      {"[Banco]\nIndiceRUDa=6\nNumero=1\n", TRUDaTipoCobranca::cobItau, false},  // the index wins
      {"[Banco]\nNumero=237\n", TRUDaTipoCobranca::cobBradesco, false},
      {"[Banco]\nNumero=1\n", TRUDaTipoCobranca::cobBancoDoBrasil, false},
      {"[Banco]\nTipoCobranca=1\n", TRUDaTipoCobranca::cobBancoDoBrasil, false},
      {"[Banco]\nNumero=abc\n", TRUDaTipoCobranca::cobNenhum, true},
  };
  for (const Caso& c : casos) {
    // A new component for each case, so a bank chosen by the previous one cannot hide a choice
    // that failed.
    TRUDaBoleto b;
    std::string msg = mensagemDe([&] { b.LerArqIni(c.ini); });
    // Checked after a refusal too: Numero=abc raises the error and leaves the component without a
    // bank.
    EXPECT_EQ(b.Banco().TipoCobranca(), c.tipo) << c.ini;
    EXPECT_EQ(msg, c.recusado ? naoDefinido : "(nenhuma exceção)") << c.ini;
  }
  TRUDaBoleto b;
  b.LayoutRemessa = TRUDaLayoutRemessa::c240;
  b.LerArqIni("[Banco]\nNumero=1\n");
  EXPECT_EQ(b.LayoutRemessa, TRUDaLayoutRemessa::c240);  // CNAB absent: kept
  // The value is a position in the layout list, not a record width: 1 selects 400 columns and 0
  // selects 240.
  b.LerArqIni("[Banco]\nCNAB=1\n");
  EXPECT_EQ(b.LayoutRemessa, TRUDaLayoutRemessa::c400);
  b.LerArqIni("[Banco]\nCNAB=0\n");
  EXPECT_EQ(b.LayoutRemessa, TRUDaLayoutRemessa::c240);
  // Titles need a bank.
  TRUDaBoleto semBanco;
  EXPECT_EQ(mensagemDe([&] { semBanco.LerArqIni("[Titulo1]\nNumeroDocumento=1\n"); }), naoDefinido);
}

// Input for TitulosLidos, mixing valid values with ones that must fall back to a default. Title
// sections are numbered from 1 and the list stops at the first NumeroDocumento=FIM, so [Titulo4]
// must never appear. Invoices follow the same pattern with ChaveNFe=FIM, which hides [NFe1-3].
const char* kTitulos =
    "[Banco]\nNumero=1\n"
    "[Titulo1]\nVencimento=15/08/2025\n"  // no NumeroDocumento: [Titulo] is used
    "[Titulo]\nNumeroDocumento=NF-10\nCarteira= 17 \nNossoNumero=123\nValorDocumento=1.234,56\n"
    "Vencimento=10/03/2025\nDataDocumento=20/02/2025\nDataBaixa=30/12/1899\n"
    "Mensagem=linha 1|linha 2\nSacado.NomeSacado=José da Silva\nSacado.CNPJCPF=111.444.777-35\n"
    "Sacado.CEP=87.010-000\nAceite=0\nChaveDesconhecida=x\nTipoImpressao=abc\nCodigoMoraJuros=99\n"
    "QrCode.emv=000201EMV\nPercentualMulta=2,5\nTotalParcelas=3\nParcela=2\n"
    "[NFe1]\nChaveNFe=CHAVE-A\nNumNFe=1\n"
    "[NFe1-1]\nChaveNFe=CHAVE-B\nNumNFe=2\nValorNFe=10,5\nEmissaoNFe=01/02/2025\n"
    "[NFe1-2]\nChaveNFe=FIM\n"
    "[NFe1-3]\nChaveNFe=CHAVE-NAO\n"
    "[Titulo2]\nNumeroDocumento=NF-11\nCarteira=17\nNossoNumero=124\nValorDocumento=50\n"
    "[Titulo3]\nNumeroDocumento=FIM\n"
    "[Titulo4]\nNumeroDocumento=NF-NAO\n";

TEST_F(Ini, TitulosLidos) {
  TRUDaBoleto b;
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  b.Cedente().Convenio = "1234567";
  // Reading appends to the list, so this title must keep its place at index 0 and the ones read
  // start at index 1.
  b.CriarTituloNaLista().NumeroDocumento = "JA-EXISTIA";
  ASSERT_TRUE(b.LerArqIni(kTitulos));
  ASSERT_EQ(b.ListadeBoletos().Count(), 3);  // appended; FIM ends the list
  EXPECT_EQ(b.ListadeBoletos()[0].NumeroDocumento, "JA-EXISTIA");
  TRUDaTitulo& t = b.ListadeBoletos()[1];
  EXPECT_EQ(t.NumeroDocumento, "NF-10");
  EXPECT_EQ(t.Carteira(), "17");
  // Brazilian notation: the dot groups thousands and the comma marks decimals, so 1.234,56 is
  // 1234.56.
  EXPECT_EQ(t.ValorDocumento(), rtl::Decimal::fromDouble(1234.56));
  // The date is day first and comes from [Titulo]. The 15/08/2025 in [Titulo1] is dropped, because
  // the fallback replaces the whole section and does not merge the two.
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(t.DataDocumento, (Date{2025, 2, 20}));
  // 30/12/1899 is day zero of the Delphi date type and stands for no date. DataBaixa carries it
  // explicitly, while DataMulta has no key at all; both end up null.
  EXPECT_TRUE(t.DataBaixa.isNull());
  EXPECT_TRUE(t.DataMulta.isNull());
  EXPECT_EQ(t.Mensagem, (std::vector<std::string>{"linha 1", "linha 2"}));
  EXPECT_EQ(t.Sacado().NomeSacado, "José da Silva");
  // The input has dots and hyphens in the CNPJCPF and CEP values; only the digits are kept.
  EXPECT_EQ(t.Sacado().CNPJCPF, "11144477735");
  EXPECT_EQ(t.Sacado().CEP, "87010000");
  // Enumerations are read by position, so Aceite=0 is the first value, atSim, and not a negative
  // answer.
  EXPECT_EQ(t.Aceite, TRUDaAceiteTitulo::atSim);
  EXPECT_EQ(t.Adicionais().TipoImpressao, TRUDaTipoImpressao::tipNormal);      // not a number: default
  EXPECT_EQ(t.CodigoMoraJuros, TRUDaCodigoJuros::cjIsento);       // beyond the list: default
  EXPECT_EQ(t.Adicionais().CodigoNegativacao, TRUDaCodigoNegativacao::cnNaoProtestar);  // absent: default
  EXPECT_EQ(t.Adicionais().TipoPagamento, TTipo_Pagamento::tpNao_Aceita_Valor_Divergente);
  EXPECT_EQ(t.Sacado().Pessoa, TRUDaPessoa::pOutras);
  EXPECT_EQ(t.CodigoMora(), "1");
  EXPECT_EQ(t.CodigoGeracao(), "2");
  EXPECT_EQ(t.QrCode().emv, "000201EMV");
  EXPECT_EQ(t.PercentualMulta, rtl::Decimal::fromDouble(2.5));
  EXPECT_EQ(t.TotalParcelas(), 3);
  EXPECT_EQ(t.Parcela(), 2);
  ASSERT_EQ(t.ListaDadosNFe().Count(), 2);  // unnumbered once, then numbered up to FIM
  EXPECT_EQ(t.ListaDadosNFe()[0].ChaveNFe, "CHAVE-A");
  EXPECT_EQ(t.ListaDadosNFe()[1].ChaveNFe, "CHAVE-B");
  EXPECT_EQ(t.ListaDadosNFe()[1].ValorNFe, rtl::Decimal::fromDouble(10.5));
  EXPECT_EQ(t.ListaDadosNFe()[1].EmissaoNFe, (Date{2025, 2, 1}));
  EXPECT_EQ(b.ListadeBoletos()[2].NumeroDocumento, "NF-11");
  // Invoice sections carry the title's number, so those under NFe1 stay with the first title read
  // and the second gets none.
  EXPECT_EQ(b.ListadeBoletos()[2].ListaDadosNFe().Count(), 0);
  EXPECT_EQ(b.ListadeBoletos()[2].Vencimento(), Date::today());  // absent: today

  TRUDaBoleto fim;
  fim.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  // FIM in the very first section means no title at all: the call returns false and [Titulo2] is
  // not reached.
  EXPECT_FALSE(fim.LerArqIni("[Titulo1]\nNumeroDocumento=FIM\n[Titulo2]\nNumeroDocumento=2\n"));
  EXPECT_EQ(fim.ListadeBoletos().Count(), 0);
}

// An existing Retorno.ini in the folder serves as the starting text. The outcome is merged over it
// in the returned string, keeping sections and keys the component does not know, while the file
// itself stays as it was.
TEST_F(Ini, RetornoGravadoSobreArquivoInicial) {
  TRUDaBoleto b;
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  TRUDaTitulo& t = b.CriarTituloNaLista();
  // A line break would split the INI value, so it is written as a vertical bar: Maria|Souza.
  t.Sacado().NomeSacado = "Maria\nSouza";
  t.NumeroDocumento = "NF-7";
  t.SetValorDocumento(rtl::Decimal::fromDouble(99.9));
  t.SetVencimento(Date{2025, 4, 1});
  t.OcorrenciaOriginal.Tipo = TRUDaTipoOcorrencia::toRetornoLiquidado;
  t.DescricaoMotivoRejeicaoComando = {"Motivo A", "Motivo B", "Motivo C"};
  b.CriarTituloNaLista().NumeroDocumento = "NF-8";
  {
    // The inner block closes the stream, so the content is on disk before GravarArqIni reads it.
    std::ofstream f(dir / "Retorno.ini");
    f << "[Extra]\nFica=sim\n[Titulo1]\nAnotacao=manter\nNumeroDocumento=velho\n";
  }
  const std::string texto = b.GravarArqIni(dir.string(), "");
  EXPECT_EQ(lerArquivo(dir / "Retorno.ini"), "[Extra]\nFica=sim\n[Titulo1]\nAnotacao=manter\nNumeroDocumento=velho\n");
  // NumeroDocumento changes from velho to NF-7 in its old position, after the foreign key
  // Anotacao. Amounts take a decimal comma without padding, 99,9, an unset DataBaixa becomes
  // 30/12/1899, and the occurrence is written by its enumeration name.
  for (const char* trecho :
       {"[Extra]\nFica=sim\n[Titulo1]\nAnotacao=manter\nNumeroDocumento=NF-7\n", "Sacado.Nome=Maria|Souza\n",
        "Vencimento=01/04/2025\n", "ValorDocumento=99,9\n", "DataBaixa=30/12/1899\n",
        "CodTipoOcorrencia=toRetornoLiquidado\n",
        "MotivoRejeicao1=Motivo A\nMotivoRejeicao2=Motivo B\nMotivoRejeicao3=Motivo C\n",
        "[Titulo2]\nSacado.Nome=\n", "[CEDENTE]\n", "[BANCO]\nNumero=1\nIndiceRUDa=1\n"})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n--\n" << texto;
  // Reasons are numbered from 1 and stop at the last one present, with no empty key after the
  // third.
  EXPECT_EQ(texto.find("MotivoRejeicao4"), std::string::npos);
  EXPECT_EQ(b.GravarArqIni(dir.string(), "", true).find("NF-7"), std::string::npos);
}

TEST_F(Ini, ConsultaAPI) {
  TRUDaBoleto b;
  // A leftover from an earlier query. It must be gone after reading, or the new query would be
  // narrowed by a filter nobody asked for.
  b.Configuracoes().WebService.Filtro.contaCaucao = 9;
  EXPECT_TRUE(b.LerArqIni("[ConsultaAPI]\nIndicadorSituacaoBoleto=1\nDataInicioVencimento=05/03/2025\n"
                          "cnpjCpfPagador=11144477735\nCarteira=17\n"));
  const TRUDaBoletoWSFiltroConsulta& f = b.Configuracoes().WebService.Filtro;
  EXPECT_EQ(f.indicadorSituacao, TRUDaIndicadorSituacaoBoleto::isbAberto);
  EXPECT_EQ(f.dataVencimento.DataInicio, (Date{2025, 3, 5}));
  // Only the start date was given, so the range closes on the same day.
  EXPECT_EQ(f.dataVencimento.DataFinal, (Date{2025, 3, 5}));
  EXPECT_TRUE(f.dataMovimento.DataInicio.isNull() && f.dataRegistro.DataFinal.isNull());
  EXPECT_EQ(f.cnpjCpfPagador, "11144477735");
  EXPECT_EQ(f.carteira, 17);
  EXPECT_EQ(f.contaCaucao, 0);  // cleared first
  // A query needs both a situation indicator and a date. Each call leaves out one of them and must
  // name the missing one. The second also shows that the dates accepted earlier are not carried
  // over.
  EXPECT_EQ(mensagemDe([&] { b.LerArqIni("[ConsultaAPI]\nDataInicioVencimento=05/03/2025\n"); }),
            "Nenhum Indicador de Situacao definido para consulta!");
  EXPECT_EQ(mensagemDe([&] { b.LerArqIni("[ConsultaAPI]\nIndicadorSituacaoBoleto=2\n"); }),
            "Nenhuma Data Definida para Consulta!");
}

}  // namespace
}  // namespace boleto
