// Online registration of N titles (1,000 by default) against a loopback bank with mutual
// TLS and one token, printed (not asserted), against a bare libcurl loop that sends the
// same token request and the same registration requests (asking for compressed answers,
// as the component does) over one reused handle. Rounds alternate the registration with
// the log off, with the log on, and the bare loop; the medians and minimums are printed
// with the machine's load.
//
//   vorlen_bench_boleto_ws [titles] [rounds]
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "boleto/webservice/RUDaBoletoW_Inter_API.h"
#include "bench/medida.h"
#include "boleto/webservice/tests/servidor_banco.h"

using namespace boleto;
using namespace boleto::ws;
using namespace boleto::ws::teste;

namespace {

using Relogio = std::chrono::steady_clock;

// Builds a fresh component for each run, so no titles carry over from the round before. Returns
// the seconds spent in Enviar alone.
double registrar(ServidorBanco& s, int n, bool log, const std::string& pasta) {
  TRUDaBoleto b;
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoInter);
  b.Cedente().Nome = "Auto Pecas Silva Ltda";
  b.Cedente().SetCNPJCPF("11222333000181");
  b.Cedente().SetAgencia("0001");
  b.Cedente().SetConta("1234567");
  b.Cedente().AgenciaDigito = "9";
  b.Cedente().ContaDigito = "8";
  b.Cedente().CodigoCedente = "1234567";
  b.Cedente().CedenteWS.ClientID = "cliente";
  b.Cedente().CedenteWS.ClientSecret = "segredo";
  b.Cedente().CedenteWS.Scope = "boleto-cobranca.write";
  TRUDaWebService& ws = b.Configuracoes().WebService;
  ws.ArquivoCAs = Certificados().ca;
  ws.ArquivoCRT = Certificados().clienteCert;
  ws.ArquivoKEY = ChaveCliente();
  // Both addresses are overridden, the token's as well as the registration's, so that the whole
  // exchange stays on the loopback server.
  ws.ParametrosBancos[TBoletoW_Inter_API::kEnderecoCobranca] = s.Url("/cobranca/v2");
  ws.ParametrosBancos[TBoletoW_Inter_API::kEnderecoToken] = s.Url("/oauth/v2/token");
  b.Configuracoes().Arquivos.LogRegistro = log;
  b.Configuracoes().Arquivos.PathGravarRegistro = pasta;
  AssociarRegistroOnline(b);
  // Each title gets its own numbers and value: i = 0 gives number 1, value 100 and "T0"; i = 999
  // gives number 1000, value 1099 and "T999".
  for (int i = 0; i < n; ++i) {
    TRUDaTitulo& t = b.CriarTituloNaLista();
    t.SetNossoNumero(std::to_string(i + 1));
    t.SetVencimento(rtl::Date{2024, 3, 5});
    t.SetValorDocumento(rtl::Decimal::fromInt(100 + i));
    t.SeuNumero = "T" + std::to_string(i);
    t.Sacado().NomeSacado = "José da Silva";
    t.Sacado().CNPJCPF = "11144477735";
  }
  // The clock starts only after the configuration and the titles are ready, which keeps their cost
  // out of the comparison with the bare loop.
  const auto t0 = Relogio::now();
  // A failed run is reported on stderr, but its time is still returned and enters the medians.
  if (!b.Enviar()) std::fprintf(stderr, "registro falhou\n");
  return std::chrono::duration<double>(Relogio::now() - t0).count();
}

// libcurl takes any return other than the full byte count as a write error and aborts the
// transfer. Without this callback the answers would go to stdout, among the results.
size_t descartar(char*, size_t a, size_t b, void*) { return a * b; }

double curlPuro(ServidorBanco& s, const std::vector<Pedido>& pedidos) {
  CURL* c = curl_easy_init();
  const auto t0 = Relogio::now();
  for (const Pedido& p : pedidos) {
    // A reset clears the options of the previous request but keeps the handle's open connections
    // and TLS sessions, so the loop can go on reusing them.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, s.Url(p.alvo).c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, Certificados().ca.c_str());
    curl_easy_setopt(c, CURLOPT_SSLCERT, Certificados().clienteCert.c_str());
    curl_easy_setopt(c, CURLOPT_SSLKEY, ChaveCliente().c_str());
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &descartar);
    curl_slist* h = nullptr;
    // Only these three headers are taken from the recorded request; libcurl produces the ones that
    // belong to the connection and the body, such as Host and Content-Length.
    for (const auto& [k, v] : p.cabecalhos)
      if (k == "Authorization" || k == "Accept" || k == "Content-Type") h = curl_slist_append(h, (k + ": " + v).c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
    // libcurl keeps this pointer without copying the body, so p.corpo must stay unchanged until
    // the transfer ends. The URL and file names above are copied, which is why temporaries will do
    // there.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.corpo.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(p.corpo.size()));
    if (curl_easy_perform(c) != CURLE_OK) std::fprintf(stderr, "curl falhou\n");
    // The handle only refers to the header list, so it can be freed only after the transfer.
    curl_slist_free_all(h);
  }
  // Read before the cleanup, so closing the connection isn't counted.
  const double d = std::chrono::duration<double>(Relogio::now() - t0).count();
  curl_easy_cleanup(c);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  // At least one round is run: "0" or text that isn't a number gives 1, so the medians and
  // minimums always have a sample.
  const int rodadas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  testing_support::TempDir dir;
  // The key file goes into the temporary directory too, so a run doesn't use an installed
  // program's key.
  secrets::setKeyFile(dir.path() / "vorlen.key");
  ServidorBanco s(Certificados());
  // The token path must equal the one registrar configures. Any other path gets the same fixed
  // registration answer, whichever title was sent, which keeps the server's share of the work
  // small.
  s.responder = [](const Pedido& p) {
    if (p.caminho == "/oauth/v2/token") return Resposta{200, R"({"access_token":"tok-bench","expires_in":3600})"};
    return Resposta{200, R"({"nossoNumero":"00000000001","seuNumero":"T0"})"};
  };
  // The requests of one run, which the bare loop sends again.
  registrar(s, n, false, (dir.path() / "log").string());
  // Taken before the rounds begin, so the list holds the requests of this one untimed run and
  // later runs don't lengthen it.
  const std::vector<Pedido> pedidos = s.Pedidos();
  std::vector<double> semLog, comLog, puro;
  for (int r = 0; r < rodadas; ++r) {
    // Both timing functions return seconds; the factor of 1000 turns them into the milliseconds
    // printed below.
    semLog.push_back(registrar(s, n, false, (dir.path() / "log").string()) * 1000);
    comLog.push_back(registrar(s, n, true, (dir.path() / "log").string()) * 1000);
    puro.push_back(curlPuro(s, pedidos) * 1000);
  }
  const Medida sem = resume(semLog), com = resume(comLog), nu = resume(puro);
  std::printf("titulos=%d pedidos=%zu rodadas=%d carga=%.1f\n", n, pedidos.size(), rodadas, CargaDaMaquina().um);
  std::printf("componente sem log: mediana %.1f ms, minimo %.1f ms (%.2f ms/titulo)\n", sem.mediana, sem.minimo,
              sem.mediana / n);
  std::printf("componente com log: mediana %.1f ms, minimo %.1f ms (%.2f ms/titulo)\n", com.mediana, com.minimo,
              com.mediana / n);
  std::printf("libcurl puro (um handle): mediana %.1f ms, minimo %.1f ms (%.2f ms/titulo)\n", nu.mediana, nu.minimo,
              nu.mediana / n);
  // These divide median by median and minimum by minimum, not round by round: medians of 300 ms
  // and 200 ms print 1.50. The target is only shown; the exit code doesn't depend on it.
  std::printf("razao sem log / puro: mediana %.2f minimo %.2f   com log / puro: mediana %.2f minimo %.2f   (alvo <= 1.5)\n",
              sem.mediana / nu.mediana, sem.minimo / nu.minimo, com.mediana / nu.mediana, com.minimo / nu.minimo);
  return 0;
}
