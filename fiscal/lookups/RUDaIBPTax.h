#pragma once
// The approximate tax burden table of each state (rates per NCM code for goods and per
// NBS or LC 116 code for services: federal national, federal imported, state and
// municipal parts), loaded from its CSV file, a text or a download, searched by code,
// exported in five text formats, and the institute's web API asked for one product or
// service. Rates and tax values are fixed-point decimals with four places.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/decimal.h"
#include "platform/net/transfer.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

class ERUDaIBPTax : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TRUDaIBPTaxExporta { exTXT, exCSV, exDSV, exXML, exHTML };
enum TRUDaIBPTaxTabela { tabNCM, tabNBS, tabLST };

struct TRUDaIBPTaxRegistro {
  std::string NCM, Descricao, Excecao;
  TRUDaIBPTaxTabela Tabela = tabNCM;
  rtl::Decimal FederalNacional, FederalImportado, Estadual, Municipal;
};

struct TRUDaIBPTaxProdutoDTO {
  std::string Codigo, UF;
  int EX = 0;
  std::string Descricao;
  rtl::Decimal Nacional, Estadual, Municipal, Importado;
  rtl::Date VigenciaInicio, VigenciaFim;
  std::string Chave, Versao, Fonte;
  rtl::Decimal Valor, ValorTributoNacional, ValorTributoEstadual, ValorTributoMunicipal, ValorTributoImportado;
  std::string JSON;
};

struct TRUDaIBPTaxServicoDTO {
  std::string Codigo, UF, Descricao, Tipo;
  rtl::Decimal Nacional, Estadual, Municipal, Importado;
  rtl::Date VigenciaInicio, VigenciaFim;
  std::string Chave, Versao, Fonte;
  rtl::Decimal Valor, ValorTributoNacional, ValorTributoEstadual, ValorTributoMunicipal, ValorTributoImportado;
  std::string JSON;
};

class TRUDaIBPTax {
 public:
  std::vector<std::string> Arquivo;  // the raw lines (UTF-8)
  std::vector<TRUDaIBPTaxRegistro> Itens;
  std::string URLDownload;
  // The web API's host address ("https://host"), a setting of the installation.
  std::string URLAPI;
  std::string Token, CNPJEmpresa;
  std::string Fonte;
  net::TransferOptions Opcoes;
  std::function<void(const std::string& linha, const std::string& erro)> OnErroImportacao;

  const std::string& VersaoArquivo() const { return versao_; }
  const std::string& ChaveArquivo() const { return chave_; }
  rtl::Date VigenciaInicio() const { return inicio_; }
  rtl::Date VigenciaFim() const { return fim_; }

  // A non-blank name: the file must exist. A blank name downloads when nothing is loaded.
  bool AbrirTabela(const std::filesystem::path& arquivo);
  // The table from its text (bytes as in the file).
  bool AbrirTabelaTexto(const std::string& conteudo);
  bool DownloadTabela();
  int CarregarItens();

  const TRUDaIBPTaxRegistro* Procurar(const std::string& codigo, const std::string& ex, TRUDaIBPTaxTabela tabela,
                                      bool buscaParcial = false) const;
  // The first row of the code, whatever its exception and kind.
  const TRUDaIBPTaxRegistro* Procurar(const std::string& codigo, bool buscaParcial = false) const;

  void Exportar(const std::filesystem::path& arquivo, TRUDaIBPTaxExporta tipo) const;
  void Exportar(const std::filesystem::path& arquivo, const std::string& delimitador, bool quoted) const;
  // The export's text (UTF-8) before it is written in code page 1252.
  std::string TextoExportado(TRUDaIBPTaxExporta tipo) const;

  TRUDaIBPTaxProdutoDTO API_ConsultarProduto(const std::string& ncm, const std::string& uf, int excecao,
                                             const std::string& codigoProprio, const std::string& descricao,
                                             const std::string& unidade, rtl::Decimal valorUnitario,
                                             const std::string& gtin);
  TRUDaIBPTaxServicoDTO API_ConsultarServico(const std::string& codigo, const std::string& uf,
                                             const std::string& descricao, const std::string& unidade,
                                             rtl::Decimal valorUnitario);

 private:
  void checaAPI() const;
  std::string versao_, chave_;
  rtl::Date inicio_, fim_;
};

// The line split of the table: ";" separators, quoted fields, blanks skipped after a separator.
std::vector<std::string> DividirLinhaIBPTax(const std::string& linha);
// A rate or amount with "." or "," (all separators but the last dropped); zero when no number.
rtl::Decimal LerNumeroIBPTax(const std::string& texto);

}  // namespace fiscal
