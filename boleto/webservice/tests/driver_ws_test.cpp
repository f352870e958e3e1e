// The registration driver: pair per bank, the log (where it goes, when it is written,
// what it masks) and the failure path of a bank without a service.
#include <gtest/gtest.h>

#include <filesystem>

#include "boleto/webservice/RUDaBoletoWS.h"
#include "boleto/webservice/RUDaBoletoWSPares.h"
#include "platform/testing/testing.h"

namespace boleto::ws {
namespace {

namespace fs = std::filesystem;

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBradesco);
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Peças Silva Ltda";
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0001");
    c.SetConta("1234567");
    c.AgenciaDigito = "9";
    c.ContaDigito = "8";
    c.CodigoCedente = "1234567";
    TRUDaTitulo& t = boleto.CriarTituloNaLista();
    t.SetVencimento(rtl::Date{2024, 3, 5});
    t.SetValorDocumento(rtl::Decimal::fromInt(10));
    AssociarRegistroOnline(boleto);
  }
  std::string pasta() const { return (dir.path() / "a" / "b").string(); }
  testing_support::TempDir dir;
  TRUDaBoleto boleto;
};

TEST_F(Driver, BancoSemServicoFalhaELogaAFalha) {
  boleto.Configuracoes().Arquivos.LogRegistro = true;
  boleto.Configuracoes().Arquivos.PathGravarRegistro = pasta();
  try {
    boleto.Enviar();
    ADD_FAILURE();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: TBoletoWSClassMetodo Gerar Remessa nao Implementado ");
  }
  EXPECT_TRUE(fs::is_directory(pasta()));  // made with its parents
  const std::string log = testing_support::readFile(fs::path(pasta()) / "ArqBoletoWS.log");
  EXPECT_NE(log.find(" - Falha Envio: TBoletoWSClassMetodo Gerar Remessa nao Implementado \n"), std::string::npos);
  EXPECT_EQ(log[2], '/');
  EXPECT_EQ(log[8], ' ');
  EXPECT_EQ(log[17], ':');  // dd/mm/yy hh:nn:ss:zzz
}

TEST_F(Driver, LogSoComRegistroLigadoOuTratadoENuncaNaPastaCorrente) {
  struct Caso {
    bool registro;
    bool handler;
    bool tratado;
    bool escrito;
  };
  for (const Caso& c : {Caso{false, false, false, false}, Caso{false, true, false, false}, Caso{false, true, true, true},
                        Caso{true, false, false, true}}) {
    const fs::path p = dir.path() / ("caso" + std::to_string(c.registro) + std::to_string(c.handler) + std::to_string(c.tratado));
    fs::create_directories(p);
    boleto.Configuracoes().Arquivos.LogRegistro = c.registro;
    boleto.Configuracoes().Arquivos.PathGravarRegistro = p.string();
    std::vector<std::string> vistas;
    boleto.Configuracoes().Arquivos.OnGravarLog = nullptr;
    if (c.handler)
      boleto.Configuracoes().Arquivos.OnGravarLog = [&](const std::string& l, bool& t) {
        vistas.push_back(l);
        t = c.tratado;
      };
    EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
    EXPECT_EQ(fs::exists(p / "ArqBoletoWS.log"), c.escrito);
    EXPECT_EQ(vistas.size(), c.handler ? 1u : 0u);
  }
  // Without a folder nothing is written, not even in the current folder.
  const fs::path corrente = fs::current_path();
  fs::current_path(dir.path());
  boleto.Configuracoes().Arquivos.LogRegistro = true;
  boleto.Configuracoes().Arquivos.PathGravarRegistro.clear();
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);
  EXPECT_FALSE(fs::exists(dir.path() / "ArqBoletoWS.log"));
  fs::current_path(corrente);
}

TEST_F(Driver, ParPorBancoEVersao) {
  struct Caso {
    TRUDaTipoCobranca banco;
    const char* versao;
    const char* escritor;
  };
  const std::vector<Caso> casos = {
      {TRUDaTipoCobranca::cobBancoInter, "", "TBoletoW_Inter_API"},
      {TRUDaTipoCobranca::cobBancoob, "1.2", "TBoletoW_Bancoob"},
      {TRUDaTipoCobranca::cobSantander, "V1 ", "TBoletoW_Santander"},
      {TRUDaTipoCobranca::cobSantander, "1.2", "TBoletoW_Santander"},
      {TRUDaTipoCobranca::cobSantander, "v1", "TBoletoW_Santander_API"},
      {TRUDaTipoCobranca::cobItau, "v2", "TBoletoW_Itau_API"},
      {TRUDaTipoCobranca::cobSicred, "V2", "TBoletoW_Sicredi_APIV2"},
      {TRUDaTipoCobranca::cobSicred, "1.2", "TBoletoW_Sicredi_APIECOMM"},
      {TRUDaTipoCobranca::cobBancoDoBrasilAPI, "", "TBoletoW_BancoBrasil_API"},
      {TRUDaTipoCobranca::cobBancoDoBrasilWS, "", "TBoletoW_BancoBrasil"},
      {TRUDaTipoCobranca::cobCaixaEconomica, "V2", "TBoletoW_Caixa"},
      {TRUDaTipoCobranca::cobPenseBankAPI, "", "TBoletoW_PenseBank_API"},
      {TRUDaTipoCobranca::cobItau, "1.2", "TBoletoW_Itau"},
      {TRUDaTipoCobranca::cobBradesco, "V2", "TBoletoWSClass"},
      {TRUDaTipoCobranca::cobNenhum, "", "TBoletoWSClass"},
  };
  for (const Caso& c : casos) {
    boleto.Configuracoes().WebService.VersaoDF = c.versao;
    TBoletoWS d(boleto);
    d.SetBanco(c.banco);
    ASSERT_NE(d.Escritor(), nullptr);
    EXPECT_STREQ(d.Escritor()->NomeClasse(), c.escritor) << c.versao;
    TBoletoWSClass* antes = d.Escritor();
    d.SetBanco(c.banco);
    EXPECT_EQ(d.Escritor(), antes);  // the same bank keeps its pair
  }
}

TEST(MascaraWS, SegredosNuncaChegamAoLog) {
  struct Caso {
    std::string linha, esperado;
  };
  const std::vector<Caso> casos = {
      {"Authorization: Bearer abc.def", "Authorization: ****"},
      {"x-api-key: 123456", "x-api-key: ****"},
      {R"({"access_token":"eyJ.x\"y","expires_in":300})", R"({"access_token":"****","expires_in":300})"},
      {"grant_type=client_credentials&client_secret=a%26b&scope=x", "grant_type=client_credentials&client_secret=****&scope=x"},
      {"<token>T0K3N</token><convenio>123</convenio>", "<token>****</token><convenio>****</convenio>"},
      {"chave conhecida SEGREDO-123 no meio", "chave conhecida **** no meio"},
      {"Comando Enviar: {\"valor\":10}", "Comando Enviar: {\"valor\":10}"},
  };
  for (const Caso& c : casos) EXPECT_EQ(MascararSegredos(c.linha, {"SEGREDO-123", "ab"}), c.esperado) << c.linha;
}

}  // namespace
}  // namespace boleto::ws
