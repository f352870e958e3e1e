// Four slip components on four threads register against one bank that loses some
// answers: each answer lands on its own title, and no token or log line crosses from one
// component to another.
#include <regex>
#include <set>
#include <thread>

#include "boleto/webservice/RUDaBoletoW_Inter_API.h"
#include "platform/testing/time_factor.h"
#include "servidor_banco.h"

namespace boleto::ws::teste {
namespace {

constexpr int kComponentes = 4;
constexpr int kTitulos = 250;
constexpr int kLote = 25;

struct Resultado {
  int respondidos = 0, incertos = 0, naoEnviados = 0, trocados = 0, perdidosRespondidos = 0;
  std::string log;
};

TEST(CargaWS, QuatroComponentesEmQuatroThreads) {
  testing_support::TempDir dir;
  secrets::setKeyFile(dir.path() / "vorlen.key");
  ServidorBanco servidor(Certificados());
  std::mutex m;
  std::set<std::string> cruzados;  // requests whose token belongs to another component
  servidor.responder = [&](const Pedido& p) {
    if (p.caminho == "/oauth/v2/token") {
      std::smatch r;
      std::regex id("client_id=(c[0-9])");
      if (!std::regex_search(p.corpo, r, id)) return Resposta{400, "{}"};
      return Resposta{200, "{\"access_token\":\"tok-" + r[1].str() + "-" + std::to_string(p.corpo.size()) +
                               "\",\"expires_in\":300}"};
    }
    std::smatch r;
    std::regex seu("\"seuNumero\":\"(c[0-9])-([0-9]+)\"");
    if (!std::regex_search(p.corpo, r, seu)) return Resposta{400, "{}"};
    const std::string comp = r[1].str();
    const int i = std::stoi(r[2].str());
    if (p.cabecalho("Authorization").rfind("Bearer tok-" + comp + "-", 0) != 0) {
      std::lock_guard<std::mutex> l(m);
      cruzados.insert(comp + "-" + r[2].str());
    }
    // The answer is lost: it comes well after the time-out.
    if (i % 50 == 7) std::this_thread::sleep_for(testing_support::scaled(std::chrono::milliseconds(2000)));
    return Resposta{200, "{\"seuNumero\":\"" + comp + "-" + r[2].str() + "\",\"nossoNumero\":\"NN-" + comp + "-" +
                             r[2].str() + "\"}"};
  };

  std::vector<Resultado> resultados(kComponentes);
  std::vector<std::thread> threads;
  for (int k = 0; k < kComponentes; ++k) {
    threads.emplace_back([&, k] {
      const std::string c = "c" + std::to_string(k);
      const std::string pasta = (dir.path() / c).string();
      Resultado& res = resultados[static_cast<std::size_t>(k)];
      for (int inicio = 0; inicio < kTitulos; inicio += kLote) {
        TRUDaBoleto b;
        b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoInter);
        b.Cedente().Nome = "Loja " + c;
        b.Cedente().SetCNPJCPF("11222333000181");
        b.Cedente().SetAgencia("0001");
        b.Cedente().SetConta("1234567");
        b.Cedente().AgenciaDigito = "9";
        b.Cedente().ContaDigito = "8";
        b.Cedente().CodigoCedente = "1234567";
        b.Cedente().CedenteWS.ClientID = c;
        b.Cedente().CedenteWS.ClientSecret = "segredo-" + c;
        b.Cedente().CedenteWS.Scope = "boleto-cobranca.write";
        TRUDaWebService& ws = b.Configuracoes().WebService;
        ws.ArquivoCAs = Certificados().ca;
        ws.ArquivoCRT = Certificados().clienteCert;
        ws.ArquivoKEY = ChaveCliente();
        ws.TimeOut = testing_support::scaledMs(800);
        ws.ParametrosBancos[TBoletoW_Inter_API::kEnderecoCobranca] = servidor.Url("/cobranca/v2");
        ws.ParametrosBancos[TBoletoW_Inter_API::kEnderecoToken] = servidor.Url("/oauth/v2/token");
        b.Configuracoes().Arquivos.LogRegistro = true;
        b.Configuracoes().Arquivos.PathGravarRegistro = pasta;
        AssociarRegistroOnline(b);
        for (int i = inicio; i < inicio + kLote; ++i) {
          TRUDaTitulo& t = b.CriarTituloNaLista();
          t.SetNossoNumero(std::to_string(i + 1));
          t.SetVencimento(rtl::Date{2024, 3, 5});
          t.SetValorDocumento(rtl::Decimal::fromInt(10 + i));
          t.SeuNumero = c + "-" + std::to_string(i);
          t.Sacado().NomeSacado = "Cliente";
          t.Sacado().CNPJCPF = "11144477735";
        }
        try {
          b.Enviar();
        } catch (const ERUDaBoletoException&) {
        }
        for (int j = 0; j < b.ListadeBoletos().Count(); ++j) {
          TRUDaTitulo& t = b.ListadeBoletos()[j];
          const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
          if (r.ResultadoIncerto) {
            ++res.incertos;
          } else if (r.DadosRet.IDBoleto.NossoNum.empty()) {
            ++res.naoEnviados;
          } else {
            ++res.respondidos;
            if (inicio + j < kTitulos && (inicio + j) % 50 == 7) ++res.perdidosRespondidos;
            if (r.DadosRet.IDBoleto.NossoNum != "NN-" + t.SeuNumero || r.DadosRet.TituloRet.SeuNumero != t.SeuNumero)
              ++res.trocados;
          }
        }
      }
      res.log = LerArquivo(pasta + "/ArqBoletoWS.log");
    });
  }
  for (auto& t : threads) t.join();

  EXPECT_TRUE(cruzados.empty());
  for (int k = 0; k < kComponentes; ++k) {
    SCOPED_TRACE(k);
    const Resultado& r = resultados[static_cast<std::size_t>(k)];
    // Titles 7, 57, 107, 157 and 207 lose their answers, and a busy server may let
    // others run past the time-out too: each such title is left uncertain and stops its
    // batch of 25. None of them ever shows an answer.
    EXPECT_GE(r.incertos, 1);
    EXPECT_LE(r.incertos, kTitulos / kLote);
    EXPECT_EQ(r.perdidosRespondidos, 0);
    EXPECT_EQ(r.trocados, 0);
    EXPECT_EQ(r.respondidos + r.incertos + r.naoEnviados, kTitulos);
    EXPECT_GT(r.respondidos, kTitulos / 2);
    const std::string meu = "c" + std::to_string(k) + "-";
    for (int o = 0; o < kComponentes; ++o)
      if (o != k) {
        EXPECT_EQ(r.log.find("\"c" + std::to_string(o) + "-"), std::string::npos);
      }
    EXPECT_NE(r.log.find(meu), std::string::npos);
    EXPECT_EQ(r.log.find("tok-"), std::string::npos);
    EXPECT_EQ(r.log.find("segredo-"), std::string::npos);
  }
}

}  // namespace
}  // namespace boleto::ws::teste
