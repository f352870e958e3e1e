#pragma once
// The lines of a return file, as the layouts read them. The file is read whole, once;
// a line that stands in it as the readers take it (ASCII text) is a view of the file's
// own bytes, so reading a file of 100,000 records makes no text per record. A line that
// is not ASCII (converted from Windows-1252, or UTF-8 in a file that says so) and a
// line padded to the record width have a text of their own.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/mapped_file.h"

namespace boleto {

class TArquivoRetorno {
 public:
  TArquivoRetorno() = default;
  // Lines given as texts (UTF-8), each kept as it is.
  TArquivoRetorno(std::initializer_list<std::string> linhas);
  TArquivoRetorno(const std::vector<std::string>& linhas);  // NOLINT: a list of texts is a file's lines
  TArquivoRetorno(TArquivoRetorno&&) noexcept = default;
  TArquivoRetorno& operator=(TArquivoRetorno&&) noexcept = default;
  TArquivoRetorno(const TArquivoRetorno&) = delete;
  TArquivoRetorno& operator=(const TArquivoRetorno&) = delete;

  // The whole stream from where it stands. CR LF, LF or CR end a line; a UTF-8 byte
  // order mark makes the file UTF-8, otherwise each line that is not ASCII is
  // Windows-1252 (as the banks write them).
  static TArquivoRetorno Ler(std::istream& in);
  // The whole file, mapped rather than copied where the system can (see os::MappedFile).
  // Throws ERUDaBoletoException when it cannot be read.
  static TArquivoRetorno Ler(const std::filesystem::path& caminho);
  // True when part of the file could not be read after all (cut short by another program
  // while read, a failing network folder): what was read from it is not to be used.
  bool Falhou() const;

  std::size_t size() const { return linhas_.size(); }
  bool empty() const { return linhas_.empty(); }
  const std::string_view& operator[](std::size_t i) const { return linhas_[i]; }
  const std::string_view& front() const { return linhas_.front(); }
  const std::string_view& back() const { return linhas_.back(); }
  std::vector<std::string_view>::const_iterator begin() const { return linhas_.begin(); }
  std::vector<std::string_view>::const_iterator end() const { return linhas_.end(); }

  // Drops the lines at the end that hold nothing but blanks.
  void DescartarBrancosNoFim();
  // Pads every line shorter than `largura` characters with blanks (files whose trailing
  // blanks some system dropped). Returns the index of the first line longer than
  // `largura`, or size() when there is none; nothing is changed then.
  std::size_t Completar(std::size_t largura);

  // The bytes where this file's ASCII lines stand: a text that lies wholly in one of
  // the two is ASCII (a column can be cut from it by bytes).
  struct Regiao {
    const char* inicio = nullptr;
    const char* fim = nullptr;
    bool Contem(std::string_view texto) const {
      const auto p = reinterpret_cast<std::uintptr_t>(texto.data());
      return inicio != fim && p >= reinterpret_cast<std::uintptr_t>(inicio) &&
             p + texto.size() <= reinterpret_cast<std::uintptr_t>(fim);
    }
  };
  Regiao TextoAscii() const { return {Bytes().data(), Bytes().data() + Bytes().size()}; }
  Regiao CompletadasAscii() const { return {completadas_.get(), completadas_.get() + tamanhoCompletadas_}; }

 private:
  void Acrescentar(std::string_view linha, bool utf8);
  void CopiarLinhas(const std::string* inicio, const std::string* fim);
  std::string_view Bytes() const;
  void Dividir();

  std::unique_ptr<os::MappedFile> mapa_;  // the file's bytes, when it is mapped
  std::unique_ptr<char[]> texto_;  // otherwise: the bytes read (or the given ASCII lines, end to end)
  std::size_t tamanho_ = 0;
  std::unique_ptr<char[]> completadas_;  // the ASCII lines that were padded, end to end
  std::size_t tamanhoCompletadas_ = 0;
  std::deque<std::string> proprias_;  // the other lines' own texts (a deque: they never move)
  std::vector<std::string_view> linhas_;
};

}  // namespace boleto
