// HTTP client on libcurl.
