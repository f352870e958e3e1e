// CNAB 400 return reading and remittance writing for 100,000 titles (Bradesco), against
// the floor of reading the same file line by line without parsing. Prints lines per
// second and the ratio to the floor; the remittance also against writing its own bytes
// line by line.
//
//   vorlen_bench_cnab_bradesco [titles] [retorno|remessa]   (100000 titles, both parts by default)
// Naming one part runs only that part after the floor (for a profiler).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/RUDaBoleto.h"

namespace {

using Relogio = std::chrono::steady_clock;

double segundos(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Processor seconds of this process: on a shared machine it counts the work alone, the
// wall time also the waits for a core.
double cpu() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string linha(std::size_t largura, std::initializer_list<std::pair<std::size_t, std::string>> campos) {
  std::string r(largura, ' ');
  for (const auto& [pos, texto] : campos) r.replace(pos - 1, texto.size(), texto);
  return r;
}

void configurar(boleto::TRUDaBoleto& b) {
  b.Banco().SetTipoCobranca(boleto::TRUDaTipoCobranca::cobBradesco);
  b.Cedente().Nome = "AUTO PECAS SILVA LTDA";
  b.Cedente().SetCNPJCPF("11222333000181");
  b.Cedente().SetAgencia("3064");
  b.Cedente().SetConta("1234567");
  b.Cedente().ContaDigito = "8";
  b.Cedente().AgenciaDigito = "3";
  b.Cedente().CodigoCedente = "4271234";
}

}  // namespace

int main(int argc, char** argv) {
  const int kTitulos = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string parte = argc > 2 ? argv[2] : "";
  if (!parte.empty() && parte != "retorno" && parte != "remessa") {
    std::fprintf(stderr, "parte desconhecida: %s (retorno ou remessa)\n", parte.c_str());
    return 2;
  }
  std::string arquivo = linha(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"},
                                    {47, "AUTO PECAS SILVA LTDA"}, {77, "237BRADESCO"}, {95, "120325"},
                                    {109, "00007"}}) + "\r\n";
  for (int i = 0; i < kTitulos; ++i) {
    const std::string nn = boleto::IntZero(i + 1, 11);
    arquivo += linha(400, {{1, "102" "11222333000181"}, {21, "0009" "03064" "1234567" "8"}, {38, "PARC"},
                           {71, nn + "0"}, {109, "06" "120325" "NF-1001"}, {147, "100325" "0000000012345"},
                           {254, "0000000012345"}, {296, "130325"}, {319, "00"}}) +
               "\r\n";
  }
  arquivo += linha(400, {{1, "9"}}) + "\r\n";

  auto inicio = Relogio::now();
  double cpuInicio = cpu();
  {
    std::istringstream in(arquivo);
    std::string l;
    std::size_t n = 0, bytes = 0;
    while (std::getline(in, l)) {
      ++n;
      bytes += l.size();
    }
    std::printf("(%zu linhas, %zu bytes)\n", n, bytes);
  }
  const double piso = segundos(inicio);
  const double pisoCpu = cpu() - cpuInicio;

  if (parte != "remessa") {
    boleto::TRUDaBoleto b;
    configurar(b);
    inicio = Relogio::now();
    cpuInicio = cpu();
    std::istringstream in(arquivo);
    b.LerRetorno(in);
    const double leitura = segundos(inicio);
    const double leituraCpu = cpu() - cpuInicio;
    std::printf("retorno CNAB 400: %d títulos, %.0f linhas/s, %.1fx o piso (%.3fs, piso %.3fs; cpu %.1fx: %.3fs, piso %.3fs)\n",
                b.ListadeBoletos().Count(), (kTitulos + 2) / leitura, leitura / piso, leitura, piso,
                leituraCpu / pisoCpu, leituraCpu, pisoCpu);
  }
  if (parte == "retorno") return 0;

  boleto::TRUDaBoleto r;
  configurar(r);
  for (int i = 0; i < kTitulos; ++i) {
    boleto::TRUDaTitulo& t = r.CriarTituloNaLista();
    t.SetCarteira("9");
    t.SetNossoNumero(std::to_string(i + 1));
    t.SetVencimento(rtl::Date{2025, 3, 10});
    t.SetValorDocumento(123.45);
    t.DataDocumento = rtl::Date{2025, 2, 20};
    t.NumeroDocumento = "NF-1001";
    t.Sacado.NomeSacado = "JOSE DA SILVA";
    t.Sacado.CNPJCPF = "11144477735";
  }
  r.DirArqRemessa = "/tmp";
  r.NomeArqRemessa = "bench.rem";
  inicio = Relogio::now();
  cpuInicio = cpu();
  std::ostringstream out;
  r.GerarRemessaStream(1, out);
  const double escrita = segundos(inicio);
  const double escritaCpu = cpu() - cpuInicio;

  // The same bytes written line by line.
  const std::string bytes = out.str();
  std::vector<std::string> linhas;
  {
    std::istringstream lidas(bytes);
    std::string l;
    while (std::getline(lidas, l)) linhas.push_back(l + "\n");
  }
  inicio = Relogio::now();
  cpuInicio = cpu();
  {
    std::ostringstream copia;
    for (const auto& l : linhas) copia << l;
    if (copia.str().size() != bytes.size()) std::printf("cópia de tamanho diferente\n");
  }
  const double gravar = segundos(inicio);
  const double gravarCpu = cpu() - cpuInicio;
  std::printf("remessa CNAB 400: %d títulos, %.0f linhas/s, %.1fx o piso, %.1fx gravar os bytes (%.3fs, gravar %.3fs, "
              "%zu bytes; cpu %.1fx o piso, %.1fx gravar: %.3fs, gravar %.3fs)\n",
              kTitulos, (kTitulos + 2) / escrita, escrita / piso, escrita / gravar, escrita, gravar, bytes.size(),
              escritaCpu / pisoCpu, escritaCpu / gravarCpu, escritaCpu, gravarCpu);
  return 0;
}
